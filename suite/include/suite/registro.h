// Registration of the suite's data modules in the data layer's registry, so that reports can
// create them by class name (korm::CriarDM, korm::CriarDMNovo).
//
// Loading libvael_suite registers every module once, before any plug-in that needs the library
// runs; RegistrarModulos does the same on request and may be called any number of times (the
// registry then holds each class once). Not meant to race with the first load on another thread.
#pragma once

#include <string>
#include <vector>

namespace vael::suite {

void RegistrarModulos();

// The class names RegistrarModulos registers, in registration order.
const std::vector<std::string>& ModulosDaSuite();

}  // namespace vael::suite
