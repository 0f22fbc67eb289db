// Book page mechanics shared by the asset-item registers.
#include "LivroBens.h"

#include <algorithm>

#include "runtime/containers.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::asset_items {

namespace {

constexpr const char* kSemMovimento = "P E R Í O D O    S E M    M O V I M E N T O";

// Sets a flag for the length of a block and restores what it was.
struct TBandeira {
    bool& flag;
    bool antes;
    // Restores the earlier value rather than false, so a nested use keeps the outer flag, and it
    // is restored even when the block throws.
    explicit TBandeira(bool& f) : flag(f), antes(f) { flag = true; }
    ~TBandeira() { flag = antes; }
};

}  // namespace

// Exact, case-sensitive match, so "contacontabil" or an empty text throws.
void ValidarAlocacao(const std::string& alocacao) {
    for (const char* a : {"ContaContabil", "CentroCusto", "LocalFisico"})
        if (alocacao == a) return;
    throw rtl::Exception("Alocação inválida: '" + rtl::MessageText(alocacao) +
                         "'. Informe ContaContabil, CentroCusto ou LocalFisico.");
}

// A null field and a date whose serial is 0 both give an empty text.
std::string TextoData(const korm::TField& campo) {
    if (campo.IsNull()) return std::string();
    const rtl::TDateTime d = campo.AsDateTime();
    if (d.serial == 0) return std::string();
    return rtl::FormatDateTime("dd/mm/yyyy", d);
}

// Only sections listed in SecoesTestadas are tested, and each needs room for two of itself; a 10
// pt band, for example, needs 20 pt left.
std::vector<std::pair<int, int>> TLivroBens::ParesDeTeste(int section) const {
    const auto& testadas = Valores().SecoesTestadas;
    if (std::find(testadas.begin(), testadas.end(), section) == testadas.end()) return {};
    return {{section, 2}};
}

// Only the before-section hook is installed here.
void TLivroBens::InstalarGanchos(korm::TRunScope& execucao) {
    // The after-section hook is the base's DoAfterSection, which CriarCabecalho installs.
    execucao.InstalarAntesDaSecao([this](void* sender, int section) { DoBeforeSection(sender, section); });
}

void TLivroBens::CriarCabecalhoLivro(korm::TRunScope& execucao, bool exibirLivro, int secaoTitulos, int numFolha,
                                     int numLivro) {
    const int largura = Valores().Largura;
    execucao.CriarCabecalho({.HoraNaEmissao = false,
                             .ModoLivro = exibirLivro,
                             .SemPeriodo = false,
                             .QuatroDigitos = exibirLivro,
                             .LegendaFolha = exibirLivro,
                             .Larguras = {largura, largura, largura},
                             .SecaoTitulos = secaoTitulos,
                             .PrimeiraFolha = numFolha,
                             .NumeroLivro = numLivro,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab")),
                             .Texto = "",
                             .Flag = false});
}

// The header is prepared for the company of the current row, and then its book and page numbers
// are reset to the given ones.
void TLivroBens::ControlarCabecalhoLivro(int numFolha, int numLivro) {
    FCabecalho->Executar(QueryCodigoEmpresa->AsInteger());
    FCabecalho->NumLivro = numLivro;
    FCabecalho->NumFolha = numFolha;
}

void TLivroBens::DoBeforeSection(void*, int Section) {
    const TValoresLivro& v = Valores();
    // While a page is being closed its own filler must not close it again (a filler taller than
    // two closing lines would recurse without end); the second diagonal of the no-movement page
    // prints only what fits and never opens a page for itself.
    const bool semTeste = FFechandoPagina || (FSegundaDiagonal && Section == v.SecaoSemMov);
    if (!semTeste) {
        const auto pares = ParesDeTeste(Section);
        // When the pairs do not fit, the page is closed before the section prints, so the section
        // starts the next page.
        if (!pares.empty() && !Report->CanPrintSection(pares)) QuebrarPagina();
    }
    // Each matching entry stripes with its own toggle flag.
    for (const auto& [secao, alternar] : v.SecoesZebradas)
        if (secao == Section) korm::ZebrarSection(Report, Section, FCorZebra, alternar);
}

void TLivroBens::QuebrarPagina() {
    const TValoresLivro& v = Valores();
    // The colour is reset before the ended-page check, so even a page already ended returns the
    // stripe to white.
    if (v.BrancoAoQuebrar) FCorZebra = kCorBranca;
    if (Report->CSLIsPageEnd()) return;
    // Until this function returns, DoBeforeSection skips the fit test for the filler and closing
    // lines printed below.
    TBandeira fechando(FFechandoPagina);
    while (Report->CanPrintSection({{v.SecaoEnchimento, 1}, {v.SecaoFecho, 2}})) RepPrintSection(v.SecaoEnchimento);
    // On a full page nothing prints and the page is only marked as ended.
    if (Report->CanPrintSection(v.SecaoFecho)) RepPrintSection(v.SecaoFecho);
    Report->SetCSLIsPageEnd(true);
}

// Any colour other than white, including the initial 0, becomes white.
void TLivroBens::InverterCorZebra() { FCorZebra = FCorZebra == kCorBranca ? kCorCinza : kCorBranca; }

void TLivroBens::ImprimirPeriodoSemMov() {
    const TValoresLivro& v = Valores();
    korm::TnpqPowerParam& params = Report->GetParams();
    // An open page is marked ended without filler or closing line, so the block starts on a fresh
    // page.
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
    params.SetValues(v.VariavelSemMov, "");
    // The first diagonal sets 3i blanks for i from 1 to 24 but skips printing i = 1. This gives 23
    // lines of 6 to 72 blanks.
    for (int i = 1; i <= 24; ++i) {
        params.SetValues(v.VariavelSemMov, std::string(static_cast<std::size_t>(3 * i), ' ') + "**");
        if (i != 1) Report->RepPrintSection(v.SecaoSemMov);
    }
    korm::TnpqLabel* etiqueta = Report->LabelByName(v.EtiquetaSemMov);
    etiqueta->Alignment = 2;
    params.SetValues(v.VariavelSemMov, kSemMovimento);
    // Counts UTF-8 characters, not bytes, so the accented letter counts once.
    const int n = static_cast<int>(rtl::Utf8Length(params.GetValues(v.VariavelSemMov)));
    Report->RepPrintSection(v.SecaoSemMov);
    // The label stays left-aligned, plain and 8 pt after this block.
    etiqueta->Alignment = 0;
    etiqueta->Font.Style = 0;
    etiqueta->Font.Size = 8;
    {
        TBandeira diagonal(FSegundaDiagonal);
        for (int j = 1; j <= 24; ++j) {
            // The offset starts past the title: with n = 43, j = 1 gives 177 blanks and j = 24
            // gives 246.
            params.SetValues(v.VariavelSemMov, std::string(static_cast<std::size_t>(3 * (j + n + 15)), ' ') + "**");
            // Lines that no longer fit are skipped. Because the flag suppresses the fit test for
            // this section, the diagonal never opens a page.
            if (Report->CanPrintSection(v.SecaoSemMov)) Report->RepPrintSection(v.SecaoSemMov);
        }
    }
    QuebrarPagina();
}

void TLivroBens::ImprimirTextoQuebrado(const std::string& texto, const std::string& etiqueta, int banda,
                                       const std::vector<std::string>& limpar, bool inverter) {
    rtl::TStringList linhas;
    linhas.SetText(texto);
    Report->WrapText(linhas, Report->LabelByName(etiqueta), true, true);
    // An empty text wraps to no lines, so one empty line is added to keep the band printing.
    if (linhas.Count() == 0) linhas.Add("");
    for (int i = 0; i < linhas.Count(); ++i) {
        RepParam("RDescricao", linhas[i]);
        if (i > 0) {
            for (const auto& nome : limpar) RepParam(nome, "");
            // With striping that toggles, inverting before each continuation line keeps every line
            // of one description in the same colour.
            if (inverter) InverterCorZebra();
        }
        Report->RepPrintSection(banda);
    }
}

void TLivroBens::PreencherDocumento(korm::TnClientDataSet& ds, const TColunasDocumento& c) {
    const korm::TField& numero = ds.FieldByName(c.NumeroNF);
    // The zero test uses AsFloat, so a number of 0 shows empty only when NFVaziaQuandoZero is set.
    RepParam("pNumeroNF", c.NFVaziaQuandoZero && numero.AsFloat() == 0 ? std::string() : numero.AsString());
    RepParam("pEspecieNF", ds.FieldByName("ESPECIENF").AsString());
    RepParam("pSerie", ds.FieldByName(c.Serie).AsStringView());
    RepParam(c.VariavelData, TextoData(ds.FieldByName(c.DataLcto)));
    const int pessoa = ds.FieldByName("CODIGOPESSOA").AsInteger();
    // A code of -1 is treated as no person under PessoaSoPositiva; otherwise it prints as "-1 -
    // <name>".
    const bool semPessoa = c.PessoaSoPositiva ? pessoa < 1 : pessoa == 0;
    const std::string dados =
        semPessoa ? std::string()
                  : ds.FieldByName("CODIGOPESSOA").AsString() + " - " + ds.FieldByName("NOMEPESSOA").AsString();
    RepParam("pDadosPessoa", dados);
    // Without InscricaoComPessoa, the federal registration is shown even when the person is empty.
    RepParam("pInscrFederalPessoa",
             c.InscricaoComPessoa && dados.empty() ? std::string() : ds.FieldByName("INSCRFEDERAL").AsString());
}

void TLivroBens::PreencherGarantia(korm::TnClientDataSet& ds, const std::string& colunaChapeira) {
    RepParam("pDataGarantia", TextoData(ds.FieldByName("DATAGARANTIA")));
    RepParam("pNumeroChapeira", ds.FieldByName(colunaChapeira).AsStringView());
}

}  // namespace vael::asset_items
