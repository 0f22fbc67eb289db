// What one print run creates, owned in one place and released on every way out of the run.
//
// A report's ImprimirInterno opens one scope before it creates anything and lets it go out of
// scope at the end, also when an exception passes:
//
//     korm::TRunScope execucao(*this);
//     execucao.CriarCabecalho({.SecaoTitulos = kSecaoTitulos});  // also installs DoAfterSection
//     cdsBens = korm::ExecutarSQL(...);
//     execucao.LiberarAoFim(cdsBens);
//
// At its end the scope clears both section hooks of the report object first (so that nothing
// calls into what is being released), then frees the SQL datasets through DestruirSQL
// (emptying the references), the data modules and the header, newest first, and empties the
// report's FCabecalho. Release never raises. One scope per run; it is not copyable.
#pragma once

#include <memory>
#include <vector>

#include "dataaccess/datamodule.h"
#include "engine/basedll.h"
#include "engine/header.h"

namespace korm {

class TRunScope {
public:
    explicit TRunScope(TnrwBaseDll& report);
    ~TRunScope();
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

    // Creates the run's standard header, stores it in the report's FCabecalho and installs the
    // report's DoAfterSection as the after-section hook. A second call raises.
    TnCabecalhoRelatorio& CriarCabecalho(const TArgsCabecalho& args);

    // Installs a before-section handler for the run.
    void InstalarAntesDaSecao(TSectionEvent handler);

    // The dataset the reference holds now, or later (the reference is read at release), is
    // freed with DestruirSQL when the run ends. The reference must outlive the scope: a field of
    // the report class or a local declared before the scope.
    void LiberarAoFim(TnClientDataSet*& dataset);

    // Keeps a data module until the run ends and gives it back.
    template <class M>
    M& Adotar(std::unique_ptr<M> module) {
        M& ref = *module;
        modules_.push_back(std::unique_ptr<TnDataModule>(std::move(module)));
        return ref;
    }

private:
    TnrwBaseDll& report_;
    std::unique_ptr<TnCabecalhoRelatorio> header_;
    std::vector<TnClientDataSet**> datasets_;
    std::vector<std::unique_ptr<TnDataModule>> modules_;
};

}  // namespace korm
