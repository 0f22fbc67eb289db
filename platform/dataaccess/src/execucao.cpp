#include "dataaccess/execucao.h"

namespace korm {

namespace {
// Per thread: a run belongs to the thread that calls the plug-in's export.
thread_local TnClientDataSet* consultaAtual = nullptr;
}  // namespace

TEscopoExecucao::TEscopoExecucao(TnClientDataSet* consultaPrincipal) : anterior_(consultaAtual) {
    consultaAtual = consultaPrincipal;
}

TEscopoExecucao::~TEscopoExecucao() { consultaAtual = anterior_; }

TnClientDataSet* ConsultaPrincipalDaExecucao() { return consultaAtual; }

}  // namespace korm
