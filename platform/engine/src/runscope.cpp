/*
 * Ties one print run's resources to a report class instance. CriarCabecalho builds the run's
 * single header and hooks the report's after-section event to it. LiberarAoFim registers datasets
 * to free, and the destructor clears both hooks first, then frees what the scope holds on every
 * exit path.
 */
#include "engine/runscope.h"

#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"

namespace korm {

TRunScope::TRunScope(TnrwBaseDll& report) : report_(report) {}

TRunScope::~TRunScope() {
    if (report_.Report) {
        report_.Report->OnBeforeSection = nullptr;
        report_.Report->OnAfterSection = nullptr;
    }
    // Datasets are freed last registered first; each entry is the address of the caller's own
    // pointer variable, so DestruirSQL receives that variable itself.
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it) DestruirSQL(**it);
    while (!modules_.empty()) modules_.pop_back();
    // Cleared before header_ is destroyed, so the report instance never points at a freed header.
    report_.FCabecalho = nullptr;
    header_.reset();
}

TnCabecalhoRelatorio& TRunScope::CriarCabecalho(const TArgsCabecalho& args) {
    // One header per run: a second call throws rather than replacing the header that FCabecalho
    // and the hook use.
    if (header_) throw rtl::Exception("O cabeçalho desta impressão já foi criado.");
    header_ = std::make_unique<TnCabecalhoRelatorio>(report_.Report, args);
    report_.FCabecalho = header_.get();
    TnrwBaseDll* self = &report_;
    // The lambda captures the report instance, not the scope, and forwards each section's
    // after-event to its DoAfterSection.
    report_.Report->OnAfterSection = [self](void* sender, int section) { self->DoAfterSection(sender, section); };
    return *header_;
}

void TRunScope::InstalarAntesDaSecao(TSectionEvent handler) { report_.Report->OnBeforeSection = std::move(handler); }

void TRunScope::LiberarAoFim(TnClientDataSet*& dataset) { datasets_.push_back(&dataset); }

}  // namespace korm
