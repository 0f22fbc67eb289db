// Signatures of a plug-in's exports, for the program that loads plug-ins with dlopen.
#pragma once

#include <cstdint>

#include "engine/report.h"

namespace vael {

using TImprimirProc = void (*)(std::int32_t report);
using TClassDllProc = korm::TnrwBaseDllClass (*)();

inline constexpr const char* kImprimirSymbol = "Imprimir";
inline constexpr const char* kClassDllSymbol = "ClassDll";

}  // namespace vael
