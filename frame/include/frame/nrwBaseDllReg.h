// The registration module every report plug-in carries: the two exports through which the host
// drives the plug-in and the registered report class of the deliverable.
//
// A plug-in registers its report class with one line in one of its own source files (a file
// listed in the plug-in's SOURCES, not inside a static library, so that the linker keeps it):
//
//     VAEL_REGISTER_REPORT(TVaelORRazao)
//
// The frame stores that class in FClassDll while the library is being loaded, once.
#pragma once

#include <cstdint>

#include "engine/report.h"

namespace nrwBaseDllReg {

// The registered report class of this library; set once at load, never cleared.
extern korm::TnrwBaseDllClass FClassDll;

// Supplied by the plug-in through VAEL_REGISTER_REPORT (exactly one per library).
korm::TnrwBaseDllClass DeliverableClass();

}  // namespace nrwBaseDllReg

// The two exports, by name (ELF has no export ordinals).
extern "C" {
// Prints through the report object whose address is `report` (sign-extended to a pointer).
__attribute__((visibility("default"))) void Imprimir(std::int32_t report);
// The registered report class (the same reference on every call).
__attribute__((visibility("default"))) korm::TnrwBaseDllClass ClassDll();
}

#define VAEL_REGISTER_REPORT(TClass) \
    ::korm::TnrwBaseDllClass nrwBaseDllReg::DeliverableClass() { return ::korm::ClassOf<TClass>(); }
