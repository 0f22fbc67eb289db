// The page discipline of the asset-item registers printed as a bound book (general register,
// agglutinated items, transferred items): every company starts at the user's book and page
// numbers; a band that does not fit, with what must follow it, closes the page with filler lines
// and a closing line; a company without data gets a page struck through by two diagonals of
// asterisks around "P E R Í O D O    S E M    M O V I M E N T O"; bands are striped white and
// grey; long descriptions wrap over several lines of one band; fiscal-document labels are filled
// from the data rows.
//
// The three registers differ only in the values of TValoresLivro (sections, variable, label,
// striped and fit-tested bands), which each member returns from Valores(); the operations below
// are the members' own, under the names the registers use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dataset/dataset.h"
#include "engine/report.h"

namespace vael::asset_items {

constexpr std::uint32_t kCorBranca = 0xFFFFFF;
constexpr std::uint32_t kCorCinza = 0xDDDDDD;

// What differs from one register to the next.
struct TValoresLivro {
    int Largura = 0;                                   // each item of the header's three-item width array
    bool BrancoAoQuebrar = false;                      // QuebrarPagina sets the stripe colour back to white
    int SecaoEnchimento = 0;                           // filler line of a page being closed
    int SecaoFecho = 0;                                // closing line of a page
    std::string VariavelSemMov;                        // variable of the no-movement lines
    int SecaoSemMov = 0;                               // section of the no-movement lines
    std::string EtiquetaSemMov;                        // label of that section (alignment and font are changed)
    std::vector<int> SecoesTestadas;                   // before printing: (section, 2) must fit
    std::vector<std::pair<int, bool>> SecoesZebradas;  // striped sections, with the toggle flag
};

// Which columns and rules fill the fiscal-document labels.
struct TColunasDocumento {
    std::string NumeroNF = "NUMERONF";
    std::string Serie = "SERIENF";           // column shown as pSerie
    std::string DataLcto = "DATALCTO";       // column of the posting date
    std::string VariavelData = "pDataLcto";  // variable of the posting date
    bool NFVaziaQuandoZero = false;          // pNumeroNF empty when the number is 0
    bool PessoaSoPositiva = false;           // person empty when its code is below 1 (else only when 0)
    bool InscricaoComPessoa = false;         // pInscrFederalPessoa empty when the person is empty
};

class TLivroBens : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    // Fit test then striping of the section about to print (hooked on OnBeforeSection).
    void DoBeforeSection(void* Sender, int Section);
    // Closes the current page: filler lines while one more and two closing lines fit, one
    // closing line if it fits, then the page end. Nothing when the page is already ended
    // (the stripe colour is still reset where the register asks for it).
    void QuebrarPagina();
    // The page of a company without data.
    void ImprimirPeriodoSemMov();
    // White becomes grey, anything else white.
    void InverterCorZebra();

protected:
    virtual const TValoresLivro& Valores() const = 0;
    // The (section, count) pairs that must fit before the section prints; none: no test.
    virtual std::vector<std::pair<int, int>> ParesDeTeste(int section) const;

    // Installs both section hooks for the run; the scope clears them on every way out.
    void InstalarGanchos(korm::TRunScope& execucao);
    // The standard header of the book: flags false, B, false, B, B (B the book option), the
    // width array, the title section, the numbers, the trimmed establishment filter.
    void CriarCabecalhoLivro(korm::TRunScope& execucao, bool exibirLivro, int secaoTitulos, int numFolha, int numLivro);
    // Prepares the header for the company of the current Query row and restarts its numbers.
    void ControlarCabecalhoLivro(int numFolha, int numLivro);
    // The wrapped description: each line into RDescricao and the band printed directly; on
    // every line after the first the `limpar` variables are emptied (and the colour inverted
    // when asked). An empty text still prints one band, so that the line it carries is kept.
    void ImprimirTextoQuebrado(const std::string& texto, const std::string& etiqueta, int banda,
                               const std::vector<std::string>& limpar, bool inverter);
    // pNumeroNF, pEspecieNF, pSerie, the posting date, pDadosPessoa and pInscrFederalPessoa.
    void PreencherDocumento(korm::TnClientDataSet& ds, const TColunasDocumento& colunas);
    // pDataGarantia (empty when there is no date) and pNumeroChapeira from the given column.
    void PreencherGarantia(korm::TnClientDataSet& ds, const std::string& colunaChapeira);

    std::uint32_t FCorZebra = 0;
    korm::TField* QueryCodigoEmpresa = nullptr;

private:
    bool FFechandoPagina = false;   // no fit test closes a page while one is being closed
    bool FSegundaDiagonal = false;  // the second diagonal stops at the page end, never spills
};

// Raises "Alocação inválida: '<text>'. Informe ContaContabil, CentroCusto ou LocalFisico." unless
// the text names one of the three kinds of allocation the suite registers modules for, exactly as
// typed (the module's class name is built from it).
void ValidarAlocacao(const std::string& alocacao);

// A date as "dd/mm/yyyy", empty when the field is null or holds 0.
std::string TextoData(const korm::TField& campo);

}  // namespace vael::asset_items
