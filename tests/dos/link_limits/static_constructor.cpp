// Linked with the program, this needs a constructor run before main, which
// the start-up code never does: the link must fail.
struct Counter {
    Counter();
    int n;
};
Counter::Counter() : n(5) {}
Counter counter;
