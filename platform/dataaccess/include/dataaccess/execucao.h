// The report run in progress on this thread, as far as a data module needs to know it. A table
// module that a report opens without telling it the company (the fixed-asset chart) takes the
// company from the current row of the run's main query result; whoever starts a run (the engine
// around ImprimirInterno) opens a TEscopoExecucao with that result for the run's duration.
#pragma once

#include "dataset/dataset.h"

namespace korm {

// Publishes the main query result of one run to the modules created on this thread while the
// scope lives. Scopes nest (the inner one wins until it ends). The dataset is not owned and must
// outlive the scope; nullptr is allowed and means "a run without a main query result".
class TEscopoExecucao {
public:
    explicit TEscopoExecucao(TnClientDataSet* consultaPrincipal);
    ~TEscopoExecucao();
    TEscopoExecucao(const TEscopoExecucao&) = delete;
    TEscopoExecucao& operator=(const TEscopoExecucao&) = delete;

private:
    TnClientDataSet* anterior_;
};

// The main query result of the innermost open scope on this thread; nullptr when none is open
// (or the run has none).
TnClientDataSet* ConsultaPrincipalDaExecucao();

}  // namespace korm
