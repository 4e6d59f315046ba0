// Work that must be done when the program's main returns, before the C
// library's exit handlers run: a kit that keeps a thread of its own (the
// interface kit's Qt thread) ends it here, because the exit handlers destroy
// the libraries' static objects, which that thread may still be using.
#pragma once

#include <functional>

namespace BPrivate {

// Adds work for the end; it runs once, in the reverse order of adding.
void AtProgramEnd(std::function<void()> work);
// Runs the work added so far. The program entry calls it when main returns;
// a program that ends by calling exit calls it first.
void RunProgramEnd();

} // namespace BPrivate
