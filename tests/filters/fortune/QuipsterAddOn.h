// The Quipster add-on as the mail daemon loads it: the built library opened
// with dlopen and its two entry points looked up by name. The library stays
// open until the test program ends.
#pragma once

#include <MailAddOn.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace quipster_test {

struct EntryPoints {
    Gullwing::Mail::InstantiateFilterFunction filter = nullptr;
    Gullwing::Mail::InstantiatePanelFunction panel = nullptr;
};

inline const EntryPoints& Quipster() {
    static const EntryPoints entries = [] {
        EntryPoints found;
        void* library = dlopen(QUIPSTER_ADD_ON, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            ADD_FAILURE() << "dlopen " << QUIPSTER_ADD_ON << ": " << dlerror();
            return found;
        }
        found.filter = reinterpret_cast<Gullwing::Mail::InstantiateFilterFunction>(
            dlsym(library, Gullwing::Mail::kInstantiateFilterName));
        found.panel = reinterpret_cast<Gullwing::Mail::InstantiatePanelFunction>(
            dlsym(library, Gullwing::Mail::kInstantiatePanelName));
        return found;
    }();
    return entries;
}

} // namespace quipster_test
