// Registration and the two exports of a report plug-in.
#include "frame/nrwBaseDllReg.h"

#include <cstdio>
#include <string>

#include "dataaccess/execucao.h"
#include "runtime/convert.h"
#include "runtime/core.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

namespace nrwBaseDllReg {

// Zero until the load-time registration below runs; written exactly once.
korm::TnrwBaseDllClass FClassDll = nullptr;

namespace {

// Runs while the library is being loaded, before dlopen returns and so before any export can
// be called. Nothing undoes it when the library is unloaded.
const bool registered = [] {
    FClassDll = DeliverableClass();
    return true;
}();

std::string NotAReportMessage(std::int32_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return std::string("Erro: Endereço: ") + digits + " nao é de relatório.";
}

// Dates typed by the user before 01/01/1900 are refused, every report alike: such a date is a
// typo ("01/01/0024" read as year 24), and a period of centuries makes month-by-month reports
// run for hours. Only text that is a date is checked: an empty field, whose zero date the
// reports use as "no date", passes.
void RefuseDatesBeforeBound(korm::TnrwReport& report) {
    static const rtl::TDateTime bound = rtl::EncodeDate(1900, 1, 1);
    korm::TnpqPowerParam& params = report.GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        const korm::TnpqParamItem* item = params.Items(i);
        if (item->IsVariable()) continue;
        const std::string text = item->GetAsString();
        rtl::TDateTime date;
        if (rtl::TryStrToDate(text, date) && date < bound)
            throw rtl::Exception("O parâmetro '" + item->Caption() + "' tem data anterior a 01/01/1900: '" +
                                 rtl::MessageText(text) + "'.");
    }
}

}  // namespace
}  // namespace nrwBaseDllReg

using namespace nrwBaseDllReg;

extern "C" void Imprimir(std::int32_t report) {
    // The host hands over its report object's address as a signed 32-bit value; widen it the
    // same way to get the pointer back.
    void* address = reinterpret_cast<void*>(static_cast<std::intptr_t>(report));
    // The engine knows every live report object, so an unknown address is refused without
    // ever being read.
    if (report == 0 || !korm::TnrwReport::IsLive(address)) throw rtl::Exception(NotAReportMessage(report));
    if (FClassDll == nullptr) throw rtl::Exception("FClassDll está nil.");

    auto* reportObject = static_cast<korm::TnrwReport*>(address);
    RefuseDatesBeforeBound(*reportObject);
    // The suite's modules that take their company from the run (the fixed-asset chart) find
    // the main query result here for as long as the run lasts.
    korm::TEscopoExecucao execucao(reportObject->Query());
    // The instance is freed on every path (BeforeDestruction, then the destructor, then the
    // report object's hooks are cleared); whatever the run or the freeing raises reaches the
    // caller as it is, the run's error first.
    korm::WithReportInstance(FClassDll->create(reportObject),
                             [](korm::TnrwBaseDll* instance) { instance->ImprimirInterno(); });
}

extern "C" korm::TnrwBaseDllClass ClassDll() { return FClassDll; }
