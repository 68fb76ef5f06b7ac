// The US keyboard's layout: the key that gives each printable character, by
// the scan code the keyboard BIOS reports with it.  The terminal host's
// decoder and the tests' key names both read it.
#pragma once

#include <cstdint>

// The scan code of the key that gives the printable ASCII character `ch`
// (20h-7Eh), with Shift or without; 0 for any other.
uint8_t us_scan_code(uint8_t ch);
