/*
 * Prints the depreciation comparison for one company. ImprimirInterno binds the parameter items
 * and prints the header, then fetches the comparison rows from the charge service. For each row,
 * ImprimirDetalhe fills the output items and may print the detail section; only printed rows are
 * added to FTotais. ImprimirTotalGeral reads those sums back by column name and fills the items
 * the same way for the total section. pFormaDepreciacao steers three things together: which
 * section numbers are used, what the fiscal items and titles hold, and which rows are skipped.
 */
#include "VaelORComparativoDepreciacoes.h"

#include "dataaccess/sql.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/TVaelServicosEncargo.h"

namespace vael::VaelORComparativoDepreciacoes {

namespace {

// A sum that rounds to no cents prints as 0,00, never -0,00.
std::string Fmt(double v) { return rtl::FormatFloat("###,###,##0.00", rtl::MoneySign(v) == 0 ? 0.0 : v); }

// Only these numeric field types are summed; string and date fields of the row are skipped.
bool Somavel(korm::TFieldType t) {
    using korm::TFieldType;
    return t == TFieldType::ftInteger || t == TFieldType::ftFloat || t == TFieldType::ftBCD ||
           t == TFieldType::ftLargeint || t == TFieldType::ftFMTBcd;
}

}  // namespace

// Each item is bound to the report parameter with exactly the name written here, so these names
// must match the layout's.
void TnReportParams::Mapear(korm::TnpqPowerParam& params) {
    korm::ParamMapper::MapearParams(params, {{"pFormaDepreciacao", &pFormaDepreciacao},
                                             {"pCOdigoEmpresa", &pCOdigoEmpresa},
                                             {"pCodigoEstab", &pCodigoEstab},
                                             {"pContaContabil", &pContaContabil},
                                             {"pPeriodo", &pPeriodo},
                                             {"pNumero", &pNumero},
                                             {"pChaveLancamento", &pChaveLancamento},
                                             {"pNumeroBem", &pNumeroBem},
                                             {"pAdicao", &pAdicao},
                                             {"pDescrisao", &pDescrisao},
                                             {"pDataAquisicao", &pDataAquisicao},
                                             {"pValorFiscal", &pValorFiscal},
                                             {"pDepreciacaoFiscal", &pDepreciacaoFiscal},
                                             {"pResidualFiscal", &pResidualFiscal},
                                             {"pValorSocietario", &pValorSocietario},
                                             {"pDepreciacaoSocietaria", &pDepreciacaoSocietaria},
                                             {"pResidualSocietario", &pResidualSocietario},
                                             {"pValorJusto", &pValorJusto},
                                             {"pDepreciacaoJusta", &pDepreciacaoJusta},
                                             {"pResidualJusto", &pResidualJusto},
                                             {"pTituloValor", &pTituloValor},
                                             {"pTituloDepreciacao", &pTituloDepreciacao},
                                             {"pTituloResidual", &pTituloResidual}});
}

std::string TVaelORComparativoDepreciacoes::Versao() { return "[versao: 1.0.0.0]"; }

void TVaelORComparativoDepreciacoes::DoBeforeSection(void*, int) {}

// Layout 0 uses sections 13, 14 and 15; any other value uses 10, 11 and 16. For example,
// pFormaDepreciacao 2 gives header 10, detail 11 and total 16. The company header prints at once.
void TVaelORComparativoDepreciacoes::CriarCabecalho(korm::TRunScope& execucao) {
    const int forma = FParams->pFormaDepreciacao->GetAsInteger();
    FSectionCabecalho = forma == 0 ? 13 : 10;
    FSectionDetalhe = forma == 0 ? 14 : 11;
    FSectionTotal = forma == 0 ? 15 : 16;
    execucao.CriarCabecalho(
        {.Larguras = {8, 8, 8}, .SecaoTitulos = FSectionCabecalho, .PrimeiraFolha = 0, .NumeroLivro = 0});
    FCabecalho->Executar(FParams->pCOdigoEmpresa->GetAsInteger());
}

void TVaelORComparativoDepreciacoes::ImprimirInterno() {
    // The main query names the company (the layout selects it from pCOdigoEmpresa); without it
    // there is nothing to print, as in every other report of the system.
    if (Query->IsEmpty()) return;
    // Clears the state of any earlier run before this one starts.
    FTotais.clear();
    FParams = std::make_unique<TnReportParams>();
    FMapDados.reset();
    korm::TnClientDataSet* cdsDados = nullptr;
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(cdsDados);
    // The maps point into the parameter set and the dataset: they go with the run.
    struct TLiberarMapas {
        TVaelORComparativoDepreciacoes& r;
        ~TLiberarMapas() {
            r.FMapDados.reset();
            r.FParams.reset();
        }
    } liberar{*this};

    // Binding must come before CriarCabecalho, which reads pFormaDepreciacao and pCOdigoEmpresa
    // through these items.
    FParams->Mapear(Report->GetParams());
    CriarCabecalho(execucao);
    const std::string empresa = FParams->pCOdigoEmpresa->GetAsString();
    const std::string estab = FParams->pCodigoEstab->GetAsString();
    const std::string conta = FParams->pContaContabil->GetAsString();
    const rtl::TDateTime periodo = FParams->pPeriodo->GetAsDate();
    double numero = 0;
    // A missing or non-numeric pNumero is passed to the service as 0.
    if (!rtl::TryStrToFloat(FParams->pNumero->GetAsString(), numero)) numero = 0;

    cdsDados = suite::TVaelServicosEncargo::ListarEncargosComparativos(empresa, estab, conta, periodo, numero);
    FMapDados = std::make_unique<suite::TMapEncargoComparativo>();
    // Binds the map's fields by name to the dataset's columns. ImprimirDetalhe reads the current
    // row through this map, which is why it ignores its dataset argument.
    korm::FieldMapper::MapearFields(*FMapDados, *cdsDados);
    for (cdsDados->First(); !cdsDados->Eof(); cdsDados->Next())
        if (ImprimirDetalhe(*cdsDados)) AcumularTotais(*cdsDados);
    ImprimirTotalGeral();
}

void TVaelORComparativoDepreciacoes::PreencherFiscais(double vf, double df, double vs, double ds, double vj,
                                                      double dj) {
    TnReportParams& p = *FParams;
    auto titulos = [&](const char* a, const char* b, const char* c) {
        p.pTituloValor->SetAsString(a);
        p.pTituloDepreciacao->SetAsString(b);
        p.pTituloResidual->SetAsString(c);
    };
    // Layouts 1 to 3 put one basis's value, depreciation and residual into the fiscal items. For
    // example, layout 2 with vs 1000 and ds 250 gives a residual of Fmt(750). Layout 4 shows the
    // three values and no residual. Layout 0 and any other value show the fiscal basis and leave
    // the titles as they were.
    switch (p.pFormaDepreciacao->GetAsInteger()) {
    case 1:
        p.pValorFiscal->SetAsString(Fmt(vf));
        p.pDepreciacaoFiscal->SetAsString(Fmt(df));
        p.pResidualFiscal->SetAsString(Fmt(vf - df));
        titulos("Valor Fiscal", "Depreciação Fiscal", "Residual Fiscal");
        break;
    case 2:
        p.pValorFiscal->SetAsString(Fmt(vs));
        p.pDepreciacaoFiscal->SetAsString(Fmt(ds));
        p.pResidualFiscal->SetAsString(Fmt(vs - ds));
        titulos("Valor Societário", "Depreciação Societária", "Residual Societário");
        break;
    case 3:
        p.pValorFiscal->SetAsString(Fmt(vj));
        p.pDepreciacaoFiscal->SetAsString(Fmt(dj));
        p.pResidualFiscal->SetAsString(Fmt(vj - dj));
        titulos("Valor Justo", "Depreciação Justa", "Residual Justo");
        break;
    case 4:
        p.pValorFiscal->SetAsString(Fmt(vf));
        p.pDepreciacaoFiscal->SetAsString(Fmt(vs));
        p.pResidualFiscal->SetAsString(Fmt(vj));
        titulos("Valor Fiscal", "Valor Societário", "Valor Justo");
        break;
    default:
        p.pValorFiscal->SetAsString(Fmt(vf));
        p.pDepreciacaoFiscal->SetAsString(Fmt(df));
        p.pResidualFiscal->SetAsString(Fmt(vf - df));
        break;
    }
}

bool TVaelORComparativoDepreciacoes::ImprimirDetalhe(korm::TnClientDataSet&) {
    TnReportParams& p = *FParams;
    const suite::TMapEncargoComparativo& m = *FMapDados;
    const double vf = m.ValorFiscal->AsFloat(), df = m.DepreciacaoFiscal->AsFloat();
    const double vs = m.ValorSocietario->AsFloat(), ds = m.DepreciacaoSocietaria->AsFloat();
    const double vj = m.ValorJusto->AsFloat(), dj = m.DepreciacaoJusta->AsFloat();
    p.pCodigoEstab->SetAsString(m.CodigoEstab->AsString());
    p.pContaContabil->SetAsString(m.ContaContabil->AsString());
    p.pChaveLancamento->SetAsString(m.ChaveLancamento->AsString());
    p.pNumeroBem->SetAsString(m.NumeroBem->AsString());
    p.pAdicao->SetAsString(m.Adicao->AsString());
    p.pDescrisao->SetAsString(m.Descrisao->AsString());
    p.pDataAquisicao->SetAsString(rtl::FormatDateTime("dd/mm/yyyy", m.DataAquisicao->AsDateTime()));
    // The corporate and fair items are filled in every layout; only the fiscal items depend on the
    // choice.
    p.pValorSocietario->SetAsString(Fmt(vs));
    p.pDepreciacaoSocietaria->SetAsString(Fmt(ds));
    p.pResidualSocietario->SetAsString(Fmt(vs - ds));
    p.pValorJusto->SetAsString(Fmt(vj));
    p.pDepreciacaoJusta->SetAsString(Fmt(dj));
    p.pResidualJusto->SetAsString(Fmt(vj - dj));
    PreencherFiscais(vf, df, vs, ds, vj, dj);

    // Layouts 1 to 3 print a row only when the chosen basis value is above zero, so zero or
    // negative rows vanish. Every other layout prints all rows.
    bool imprime = true;
    switch (p.pFormaDepreciacao->GetAsInteger()) {
    case 1: imprime = vf > 0; break;
    case 2: imprime = vs > 0; break;
    case 3: imprime = vj > 0; break;
    default: break;
    }
    if (imprime) RepPrintSection(FSectionDetalhe);
    return imprime;
}

void TVaelORComparativoDepreciacoes::AcumularTotais(korm::TnClientDataSet& ds) {
    // Every numeric column of the row is summed, keyed by field name, not only the six values the
    // total line uses.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (Somavel(ds.Fields(i).DataType())) SomarTotalCampo(ds.Fields(i));
}

void TVaelORComparativoDepreciacoes::SomarTotalCampo(korm::TField& campo) {
    // The first value of a column starts its entry from zero.
    FTotais[campo.FieldName()] += campo.AsFloat();
}

// Matches column names ignoring case. It throws when a column never reached the sums, for example
// one whose type Somavel rejects.
double TVaelORComparativoDepreciacoes::Total(const std::string& coluna) const {
    for (const auto& [nome, valor] : FTotais)
        if (rtl::SameText(nome, coluna)) return valor;
    throw rtl::Exception("Total da coluna '" + coluna + "' não encontrado.");
}

void TVaelORComparativoDepreciacoes::ImprimirTotalGeral() {
    // When no row was printed, there are no sums and no total section.
    if (FTotais.empty()) return;
    TnReportParams& p = *FParams;
    // Blanks the identifying items so the total line shows only "Total Geral" and the sums.
    for (korm::TnpqParamItem* item :
         {p.pCodigoEstab, p.pContaContabil, p.pChaveLancamento, p.pNumeroBem, p.pAdicao, p.pDataAquisicao})
        item->SetAsString("");
    p.pDescrisao->SetAsString("Total Geral");
    const double vf = Total("ValorFiscal"), df = Total("DepreciacaoFiscal");
    const double vs = Total("ValorSocietario"), ds = Total("DepreciacaoSocietaria");
    const double vj = Total("ValorJusto"), dj = Total("DepreciacaoJusta");
    p.pValorSocietario->SetAsString(Fmt(vs));
    p.pDepreciacaoSocietaria->SetAsString(Fmt(ds));
    p.pResidualSocietario->SetAsString(Fmt(vs - ds));
    p.pValorJusto->SetAsString(Fmt(vj));
    p.pDepreciacaoJusta->SetAsString(Fmt(dj));
    p.pResidualJusto->SetAsString(Fmt(vj - dj));
    // Applies the same layout rules to the sums; for example, a summed vf of 3000 and df of 900
    // give a fiscal residual of Fmt(2100).
    PreencherFiscais(vf, df, vs, ds, vj, dj);
    RepPrintSection(FSectionTotal);
}

}  // namespace vael::VaelORComparativoDepreciacoes
