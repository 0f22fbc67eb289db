/*
 * Prints the list of physical locations from the report's main query. ImprimirInterno first
 * replaces any filter with one built from pClassif and pImpSintetica. It then walks the remaining
 * rows, running the company header for each row, printing a spacer before synthetic rows when
 * pPularLinha is 1, and ending the page on a change of company or, with pQuebraGrupo, of top-level
 * classification group. GrupoClassificacao supplies that group, and the three parameter hooks do
 * nothing.
 */
#include "VaelORLocalFisico.h"

#include "dataset/dataset.h"
#include "dataset/filtertext.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::VaelORLocalFisico {

namespace {

constexpr int kSecaoTitulos = 8;  // column captions, printed by the header under it
constexpr int kSecaoEspaco = 10;  // spacer before a synthetic location
constexpr int kSecaoLocal = 9;    // one location

// The TipoLocalFisico value that marks a synthetic location.
constexpr int kSintetico = 1;

}  // namespace

std::string TVaelORLocalFisico::Versao() { return "[versao: 1.1.25.0]"; }

void TVaelORLocalFisico::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORLocalFisico::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORLocalFisico::DoParamExit(void*, korm::TnpqParamItem*) {}

std::string TVaelORLocalFisico::GrupoClassificacao(const std::string& Classificacao) const {
    const std::size_t p = Classificacao.find('.');
    return p == std::string::npos ? Classificacao : Classificacao.substr(0, p);
}

void TVaelORLocalFisico::ImprimirInterno() {
    // Any filter the dataset carried goes before this run's own.
    Query->SetFilter("");
    Query->SetFiltered(false);

    std::string filtro;
    if (!rtl::Trim(RepParam("pClassif")).empty()) {
        // The user's text is matched literally: quotes are doubled and the like wildcards
        // escaped, so the filter stays a prefix match whatever the text holds.
        const std::string prefixo = rtl::Trim(Report->GetParams().GetValues("pClassif"));
        filtro = "ClassifLocalFisico like '" + korm::FilterLikeEscape(prefixo) + "%'";
    }
    if (RepParam("pImpSintetica") == "1")
        filtro = filtro.empty() ? "(TipoLocalFisico = 1)" : "(" + filtro + ") and (TipoLocalFisico = 1)";
    if (!filtro.empty()) {
        Query->SetFilter(filtro);
        Query->SetFiltered(true);
    }
    // Returning here comes before the options are read and the header is created, so an empty list
    // makes no page and raises no conversion error.
    if (Query->IsEmpty()) return;

    // A missing column raises here, before any header or section exists.
    const int ixTipoLocalFisico = Query->FieldByName("TipoLocalFisico").Index();
    const int ixCodigoEmpresa = Query->FieldByName("CodigoEmpresa").Index();
    const int ixClassifLocalFisico = Query->FieldByName("ClassifLocalFisico").Index();
    // StrToInt raises on text that is not an integer, such as "", "x" or "1,5".
    const bool pularLinha = rtl::StrToInt(RepParam("pPularLinha")) == 1;
    const bool quebraGrupo = rtl::StrToInt(RepParam("pQuebraGrupo")) == 1;

    korm::TRunScope execucao(*this);
    execucao.CriarCabecalho(
        {.SemPeriodo = true, .LegendaFolha = true, .Larguras = {11, 11}, .SecaoTitulos = kSecaoTitulos});

    const int total = Query->RecordCount();
    int n = 0;
    Query->First();
    while (!Query->Eof()) {
        ++n;
        FCodigoEmpresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        FCabecalho->Executar(FCodigoEmpresa);

        // The RecNo check keeps the spacer off the first row of the whole list.
        if (Query->Fields(ixTipoLocalFisico).AsInteger() == kSintetico && pularLinha && Query->RecNo() > 1)
            RepPrintSection(kSecaoEspaco);
        RepPrintSection(kSecaoLocal);
        // When progress asks to stop, the run ends after the row just printed, before moving on.
        if (Report->CSLShowProgress(n, total)) break;

        // The group is read before Next so that this row can be compared with the following one.
        const std::string g = GrupoClassificacao(Query->Fields(ixClassifLocalFisico).AsString());
        Query->Next();
        // A change of company ends the page and skips the group comparison. When the page is
        // already ending, the loop goes on to the group check.
        if (!Report->CSLIsPageEnd() && Query->Fields(ixCodigoEmpresa).AsInteger() != FCodigoEmpresa) {
            Report->SetCSLIsPageEnd(true);
            continue;
        }
        // The group comparison uses trimmed text, so " 03 " and "03" count as the same group.
        if (quebraGrupo &&
            rtl::Trim(g) != rtl::Trim(GrupoClassificacao(Query->Fields(ixClassifLocalFisico).AsString())))
            Report->SetCSLIsPageEnd(true);
    }
}

}  // namespace vael::VaelORLocalFisico
