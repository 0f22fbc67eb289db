// Accounting-rules list: the posting rules of one company's asset accounting tables, grouped by
// asset account, each with its establishment, book, nature, the account it posts to, the history
// with its complements filled in and the rule that gives the posted value.
#pragma once

#include <string>
#include <vector>

#include "dataaccess/fieldmapper.h"
#include "dataset/dataset.h"
#include "engine/report.h"

namespace vael::VaelORRelacaoRegrasContabeis {

// The rules dataset's columns, bound by name; each shows the dataset's current row.
class TMapTabela : public korm::TnFieldMap {
public:
    korm::TField* Seq = nullptr;
    korm::TField* TIPOLANCAMENTO = nullptr;
    korm::TField* Natureza = nullptr;
    korm::TField* CONTACTBLCTO = nullptr;
    korm::TField* ClassifConta = nullptr;
    korm::TField* DescCONTACTBLCTO = nullptr;
    korm::TField* CONTACTB = nullptr;
    korm::TField* DescCONTACTB = nullptr;
    korm::TField* CODIGOHISTCTB = nullptr;
    korm::TField* DESCRHISTCTB = nullptr;
    korm::TField* COMPLHISTCTB = nullptr;
    korm::TField* REGRAVALORLCTOCTB = nullptr;
    korm::TField* CodigoEstab = nullptr;
    korm::TField* NomeEstab = nullptr;
    korm::TField* InscrFederal = nullptr;
    bool Mapeado = false;

    void DeclararCampos(korm::TFieldBinder& b) override;
};

class TVaelORRelacaoRegrasContabeis : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORRelacaoRegrasContabeis)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* Item) override;

    // The query text for the fields read from the parameters; the description, when there is
    // one, is bound as the placeholder ":pDescricao" (ValorDescricao gives its value).
    std::string MontarSQL() const;
    // The like pattern for the description filter: the text folded as the SQL folds the column,
    // with the escape character, "%" and "_" escaped, between two "%".
    std::string ValorDescricao() const;

    // Characters of one printed line of a rule's history: as wide as the history's own text
    // (HISTORICOCTB.DESCRHISTCTB), so that the widest history, 290 characters, takes three lines.
    static constexpr std::size_t kLarguraHistorico = 100;
    // `texto` in lines of at most `largura` characters (code points), broken after the last blank
    // that keeps a line within it (the blank is dropped), a word longer than a line cut where
    // the line ends; an empty text is one empty line.
    static std::vector<std::string> QuebrarLinhas(const std::string& texto, std::size_t largura);

private:
    void ImprimirRegistros(korm::TRunScope& execucao);
    void ImprimirCabecalhoGrupo();
    void ImprimirDetalhe();
    void PreencherEmpresa();
    void PreencherGrupo();
    void PreencherDetalhe();
    std::string GetTipoLancamento() const;
    std::string GetNatureza() const;
    std::string MontarHistorico() const;
    std::vector<std::string> FLinhasHistorico;  // the current rule's history, line by line
    bool MudouConta() const;

    TMapTabela* FTabela = nullptr;
    int FCodigoEmpresa = 0;
    int FOrdenacao = 1;
    int FContaCTBLctoAnterior = 0;
    std::string FCodigoEstab;
    std::string FDescricaoHistorico;
    std::string FTabelaContabil;
    korm::TnClientDataSet* FCdsRegrasContabeis = nullptr;
};

// Folds a text to upper case the way the list's SQL folds the history description on both
// databases: ASCII letters and the accented letters of Portuguese (á à â ã ä é è ê ë í ì î ï ó
// ò ô õ ö ú ù û ü ç ñ).
std::string DobrarCaixa(const std::string& texto);

}  // namespace vael::VaelORRelacaoRegrasContabeis
