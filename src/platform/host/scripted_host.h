// The scripted host: a machine for tests, with a virtual clock, keys and
// mouse reports given in advance, captured output, and the program's end
// or launch turned into an exception the test catches.
#pragma once
// (filled in with the PC model)
