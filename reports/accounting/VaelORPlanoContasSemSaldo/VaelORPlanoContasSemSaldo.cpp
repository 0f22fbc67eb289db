#include "VaelORPlanoContasSemSaldo.h"

#include <optional>

#include "dataset/dataset.h"

namespace vael::VaelORPlanoContasSemSaldo {

namespace {

constexpr int kSecaoSeparador = 9;  // blank line before a synthetic account
constexpr int kSecaoConta = 8;      // one account

constexpr int kSintetica = 1;
constexpr int kAnalitica = 2;

}  // namespace

bool ContaAbaixoDe(const std::string& conta, const std::string& sintetica) {
    if (sintetica.empty() || conta.size() < sintetica.size()) return false;
    if (conta.compare(0, sintetica.size(), sintetica) != 0) return false;
    if (conta.size() == sintetica.size()) return true;
    // A prefix only counts when it ends at a level boundary of the classification.
    return conta[sintetica.size()] == '.' || sintetica.back() == '.';
}

std::string TVaelORPlanoContasSemSaldo::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelORPlanoContasSemSaldo::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORPlanoContasSemSaldo::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORPlanoContasSemSaldo::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORPlanoContasSemSaldo::FiltrarContas() {
    if (Query->IsEmpty()) return;

    Query->SetIndexFieldNames("CODIGOEMPRESA;CLASSIFCONTA;DESCRCONTA;CODIGOESTAB;TIPOCONTA");
    Query->SetFilter("((TIPOCONTA = 2) and (CONTAIMOB = 1)) or (TIPOCONTA = 1)");
    Query->SetFiltered(true);

    korm::TField& fEmpresa = Query->FieldByName("CODIGOEMPRESA");
    korm::TField& fClassif = Query->FieldByName("CLASSIFCONTA");
    korm::TField& fTipo = Query->FieldByName("TIPOCONTA");
    korm::TField& fImob = Query->FieldByName("CONTAIMOB");

    // Walking backwards, c holds the classification of the nearest analytic asset account that
    // follows the current row in index order, and empresaDeC its company. Only an account of
    // the same company can lie beneath a synthetic account, so c counts as empty on the rows of
    // any other company. Keeping c with its company (instead of clearing it) makes the second
    // look at a row after a deletion give the same answer as the first.
    std::string c;
    std::optional<int> empresaDeC;
    Query->Last();
    while (!Query->IsEmpty() && !Query->Bof()) {
        const int tipo = fTipo.AsInteger();
        if (tipo == kAnalitica) {
            c = fClassif.AsString();
            empresaDeC = fEmpresa.AsInteger();
            Query->Prior();
        } else if (tipo == kSintetica && fImob.AsInteger() == 0) {
            const bool mesmaEmpresa = empresaDeC == fEmpresa.AsInteger();
            if (!(mesmaEmpresa && ContaAbaixoDe(c, fClassif.AsString()))) {
                // The cursor lands on the following row (or on the new last row), which is
                // looked at again with the same c.
                Query->Delete();
            } else {
                Query->Prior();
            }
        } else {
            Query->Prior();
        }
    }
}

void TVaelORPlanoContasSemSaldo::ImprimirInterno() {
    FiltrarContas();
    if (Query->IsEmpty()) return;

    korm::TField& fTipo = Query->FieldByName("TIPOCONTA");
    const int total = Query->RecordCount();
    int n = 0;
    Query->First();
    while (!Query->Eof()) {
        ++n;
        if (fTipo.AsInteger() == kSintetica && Report->CanPrintSection(kSecaoSeparador) && !Report->CSLIsPageStart())
            RepPrintSection(kSecaoSeparador);
        RepPrintSection(kSecaoConta);
        Report->CSLShowProgress(n, total);  // this listing always runs to the end
        Query->Next();
    }
}

}  // namespace vael::VaelORPlanoContasSemSaldo
