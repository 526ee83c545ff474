// Functions of libraries opened while the program runs (dlopen), so that a start maps none of them.
#pragma once

#include <dlfcn.h>

namespace plimo::platform {

// Looks name up in library (null when the library did not open) into function, typed after its
// declaration in the library's header; true when found.
template <typename Pointer>
bool LoadSymbol(void* library, const char* name, Pointer& function) {
  function = library != nullptr ? reinterpret_cast<Pointer>(dlsym(library, name)) : nullptr;
  return function != nullptr;
}

}  // namespace plimo::platform
