// Linked with the program, this leaves no room in the segment for its stack:
// the link must fail.
char oversized_table[60000];
char* oversized_use() { return oversized_table; }
