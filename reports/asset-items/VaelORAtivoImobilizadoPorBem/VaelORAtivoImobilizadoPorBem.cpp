/*
 * Prints the fixed-asset record sheet for one company and one month. ImprimirInterno binds the
 * report's parameters into RepParams and builds the header, which also writes the month bounds. It
 * then lists the selected asset numbers in cdsBens and, for each number, prints six blocks in a
 * fixed order: item, additions, fiscal documents, movements, depreciation and credit. Each block
 * opens its own query through TBloco, writes layout variables through RepParams and prints
 * numbered sections, title 9 and opening 10 first and closing 13 last; a query with no rows prints
 * nothing for its block. The later blocks key on the main item's code read from cdsDadosBem, so
 * ImprimirDadosBem must run first for each number.
 */
#include "VaelORAtivoImobilizadoPorBem.h"

#include "dataaccess/interval.h"
#include "dataaccess/literals.h"
#include "dataaccess/sql.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"

namespace vael::VaelORAtivoImobilizadoPorBem {

namespace {

constexpr int kSecaoTitulos = 8;         // under the standard header on every page
constexpr int kSecaoTituloBloco = 9;     // the block's title (pTituloItem)
constexpr int kSecaoAberturaBloco = 10;  // printed right after the title in every block
constexpr int kSecaoItem = 11;           // an item row (main item, addition)
constexpr int kSecaoSeparador = 12;      // between two rows of a block
constexpr int kSecaoFimBloco = 13;       // closes every block
constexpr int kSecaoPares = 14;          // up to five title/value pairs
constexpr int kSecaoDocumento = 15;      // a fiscal document
constexpr int kSecaoTitulosMov = 16;     // movement column captions
constexpr int kSecaoMovimento = 17;      // a movement
constexpr int kSecaoTitulosDepre = 18;   // depreciation column captions
constexpr int kSecaoDepreciacao = 19;    // one basis's charge of the month
constexpr int kSecaoDACON = 20;          // the month's credit

// Five pairs fill one row of section 14. ImprimirPares prints a row when the fifth slot is
// written, and LimparValoresAdicionais clears the same five pTituloAdic/pValorAdic variables, so
// the layout must define all five.
constexpr int kParesPorLinha = 5;
// Mask used by Dinheiro. The tests read 1000 as "1.000,00" and -100 as "-100,00", so the printed
// separators follow the runtime's settings rather than the mask's characters.
const char* const kDinheiro = "#,##0.00";

// GerarListaBens appends the company literal, the interval condition and the order clause to this
// text. Distinct keeps one row per asset number however many items of that number the interval
// covers.
const char* const kSqlLista = "select distinct NUMEROBEM from patbem where CODIGOEMPRESA = ";

// The main item of a number is its row with ADICAO 0. It has the same nine columns as kSqlAdicoes,
// so AtribuirItem can fill a row from either query.
const char* const kSqlItem =
    "select DESCRISAO, NUMEROBEM, ADICAO, NUMEROCHAPEIRA, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, CODIGOBEM "
    "from patbem where CODIGOEMPRESA = :pCodigoEmpresa and NUMEROBEM = :pNumeroBem and ADICAO = 0 ";

// Additions are the number's other rows. With no order clause they arrive in the order the
// database returns them.
const char* const kSqlAdicoes =
    "select DESCRISAO, NUMEROBEM, ADICAO, NUMEROCHAPEIRA, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, CODIGOBEM "
    "from patbem where CODIGOEMPRESA = :pCodigoEmpresa and NUMEROBEM = :pNumeroBem and ADICAO <> 0 ";

// The union and the charges come in a fixed order (the details by title, the charges by basis),
// so that the sheet reads the same whatever database answers.
const char* const kSqlDetalhes =
    "select D.DESCRICAO, D.TIPODETALHE, P.VALOR from PATBEMGRUPODETALHE P join PATGRUPODETALHE D on D.CODIGODETALHE "
    "= P.CODIGODETALHE where P.CODIGOBEM = :pCodigobem  union select 'Grupo/Família' DESCRICAO , 'DICTEXTO' "
    "TIPODETALHE , cast(G.CODIGOGRUPO as varchar(10))||' - '||cast(G.DESCRICAO as varchar(50)) VALOR from PATBEM P "
    "join PATGRUPO G on G.CODIGOGRUPO = P.CODIGOGRUPO where P.CODIGOBEM = :pCodigobem order by DESCRICAO";

// The joins are inner, so a document whose entry, person or model row is missing does not print.
// Rows are ordered by entry date, then by document code when dates are equal.
const char* const kSqlDocumentos =
    "select D.CODIGODOCUMENTOFISCAL, D.TIPODOCUMENTO, cast(P.CODIGOPESSOA as varchar(10))||' - '||P.NOMEPESSOA "
    "NOMEPESSOA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.DATALCTO, M.DESCRICAO MODELO, L.VALORCONTABIL "
    "from PATBEMDOCUMENTOFISCAL D join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL "
    "join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA join MODELODOCUMENTOSPED M on M.CODIGOMODELO = L.CDMODELO "
    "where D.CODIGOBEM = :pCodigoBem order by L.DATALCTO, D.CODIGODOCUMENTOFISCAL";

// By title, as the details: without an order each database chose the pairs' order.
const char* const kSqlValoresAdicionais =
    "select V.DESCRICAO, D.Valor from DOCUMENTOVALORADICIONAL D join VALORADICIONAL V on V.CODIGOVALORADICIONAL = "
    "D.CODIGOVALORADICIONAL where D.CODIGODOCUMENTOFISCAL = :pCodigo order by V.DESCRICAO, D.CODIGOVALORADICIONAL";

// Two movements of one date (a transfer split over two branches, a purchase and a move the same
// day) come by kind, then establishment and codes, so that both databases print the same history.
// The kind texts differ in their first letter and are never null in the order, and the absent
// codes order as 0: the two databases place nulls at opposite ends.

const char* const kSqlMovimentos =
    "select S.CODIGOEMPRESA, S.CODIGOBEM, S.TIPO, S.DATA, cast(S.CODIGOESTAB as varchar(10))||' - '||E.APELIDOESTAB "
    "CODIGOESTAB, cast(S.CONTACTB as varchar(10))||' - '||P.DESCRCONTA CONTACTB, Cast(S.CODIGOCENTROCUSTO as "
    "varchar(10))||' - '||C.DESCRCENTROCUSTO CODIGOCENTROCUSTO, cast(S.CODIGOLOCALFISICO as varchar(10))||' - "
    "'||L.DESCRLOCALFISICO CODIGOLOCALFISICO from( select D.CODIGOEMPRESA, D.CODIGOBEM, 'Compra' TIPO, "
    "D.DATAINICIAL DATA, D.CODIGOESTAB, D.CONTACTB, D.CODIGOCENTROCUSTO, D.CODIGOLOCALFISICO from "
    "patbemcontacontabil D join patbem B on B.CODIGOBEM = D.CODIGOBEM and B.DATAAQUISICAO = D.DATAINICIAL where "
    "D.CODIGOBEM = :pCODIGOBEM union select D.CODIGOEMPRESA, D.CODIGOBEM, 'Transferência' TIPO, T.DATATRANSF DATA, "
    "D.CODIGOESTAB, D.CONTACTB, D.CODIGOCENTROCUSTO, D.CODIGOLOCALFISICO from pattransfbemcontacontabil T join "
    "Patbemcontacontabil D on T.CODIGOBEMCONTACONTABIL = D.CODIGOORIGEM where D.CODIGOBEM = :pCODIGOBEM union "
    "select D.CODIGOEMPRESA, D.CODIGOBEM, case TIPOBAIXA when 2 then 'Perda' when 3 then 'Venda' when 7 then "
    "'Devolução' end TIPO, b.DATABAIXA DATA, D.CODIGOESTAB, D.CONTACTB, D.CODIGOCENTROCUSTO, D.CODIGOLOCALFISICO "
    "from patbemcontacontabil D join patbaixabemcontacontabil b on B.CODIGOBEMCONTACONTABIL = "
    "D.CODIGOBEMCONTACONTABIL where D.CODIGOBEM = :pCODIGOBEM) S join PLANOESPEC P on P.CODIGOEMPRESA = "
    "S.CODIGOEMPRESA and P.CONTACTB = S.CONTACTB left join CENTROCUSTO C on C.CODIGOEMPRESA = S.CODIGOEMPRESA and "
    "C.CODIGOCENTROCUSTO = S.CODIGOCENTROCUSTO left join localfisico L on L.CODIGOEMPRESA = S.CODIGOEMPRESA and "
    "L.CODIGOLOCALFISICO = S.CODIGOLOCALFISICO join ESTAB E on E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CODIGOESTAB "
    "= S.CODIGOESTAB  order by S.DATA, coalesce(S.TIPO, ''), S.CODIGOESTAB, S.CONTACTB, "
    "coalesce(S.CODIGOCENTROCUSTO, 0), coalesce(S.CODIGOLOCALFISICO, 0)";

// One row per monthly charge (TIPOENCARGO 1) of the month and per rule/configuration. AN sums the
// type-1 charges from the year's start to the month's end, and AC sums types 1 and 6 up to the
// month's end. In the tests for March 2024, a type-6 charge of 220 in December plus type-1 charges
// of 10 in February and 20 in March give month 20, year 30 and accumulated 250. The bound values
// give each name once, in first-appearance order: pPeriodoIni, pDataFinal, pCodigobem,
// pDataInicial.
const char* const kSqlDepreciacao =
    "select C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, C.DATAINICIAL, F.VALORSOCIETARIO, F.VIDAUTIL, "
    "F.PERCENTUALENCARGO, F.PRODUCAOMENSALUNIDADES, B.valor VALORBEM, C.VALOR, AN.ValorANO, AC.ValorAcumulado from "
    "patenccontacontabil C join patcfgbem f on f.TIPODEPRECIACAO = c.TIPODEPRECIACAO and f.TIPOCONFIGURACAO = "
    "c.TIPOCONFIGURACAO and f.CODIGOBEM = c.CODIGOBEM join patbem B on B.codigobem = f.codigobem  join (select "
    "CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, sum(VALOR) ValorANO from PATENCCONTACONTABIL where TIPOENCARGO = "
    "1 and DATAINICIAL between :pPeriodoIni and :pDataFinal group by CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO) "
    "AN on AN.CODIGOBEM = C.CODIGOBEM and AN.TIPODEPRECIACAO = C.TIPODEPRECIACAO and AN.TIPOCONFIGURACAO = "
    "C.TIPOCONFIGURACAO  join (select CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, sum(VALOR) ValorAcumulado from "
    "PATENCCONTACONTABIL where TIPOENCARGO in (1, 6) and DATAINICIAL <= :pDataFinal group by CODIGOBEM, "
    "TIPODEPRECIACAO, TIPOCONFIGURACAO) AC on AC.CODIGOBEM = C.CODIGOBEM and AC.TIPODEPRECIACAO = C.TIPODEPRECIACAO "
    "and AC.TIPOCONFIGURACAO = C.TIPOCONFIGURACAO  where C.codigobem = :pCodigobem and C.DATAINICIAL between "
    ":pDataInicial and :pDataFinal and C.TIPOENCARGO = 1 order by C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, "
    "C.DATAINICIAL";

// The month's credit belongs to the configuration whose window holds its month (as the DACON
// service reads it): joined with every configuration of the item, a change of rule or base would
// show the earlier one beside the month's quota. Only the first row prints, so the rows come in a
// fixed order (by rule, then base): without it the database would choose which credit the sheet
// shows where two windows overlap.
const char* const kSqlDACON =
    "select case F.TIPODACONCREDITO when 2 then '12 Meses' when 3 then '24 Meses' when 4 then '48 Meses' when 5 "
    "then 'Integral' when 6 then 'Depreciação' when 7 then 'Amortização' when 8 then '6 Meses' when 9 then 'Outra "
    "Periodicidade' end TIPODACONCREDITO, min(F.DATAINICIAL) DATAINICIAL, max(F.DATAFINAL) DATAFINAL, "
    "F.BASECALCULO, max(C.PARCELA) PARCELA, sum(C.QUOTAMENSAL) QUOTAMENSAL, sum(C.VALORPIS) VALORPIS, "
    "sum(C.VALORCOFINS) VALORCOFINS from patcfgdacon F join patcreditodacon C on C.CODIGOBEM = F.CODIGOBEM where "
    "F.CODIGOBEM = :pCODIGOBEM and C.PERIODO between :pDataInicial and :pDataFinal and C.PERIODO between "
    "F.DATAINICIAL and F.DATAFINAL and F.TIPODACONCREDITO <> 1 group "
    "by F.TIPODACONCREDITO, F.BASECALCULO order by F.TIPODACONCREDITO, F.BASECALCULO";

// A block's query, released with DestruirSQL however its block ends.
class TBloco {
public:
    // The query runs in the constructor, so callers can test IsEmpty or Eof right away. If
    // ExecutarSQL throws, no TBloco exists and its destructor does not run. Copying is deleted so
    // two objects never pass the same dataset to DestruirSQL.
    TBloco(const std::string& sql, const rtl::VariantArray& valores)
        : ds_(korm::ExecutarSQL(sql, valores, false, false, 10, "", nullptr, true)) {}
    ~TBloco() { korm::DestruirSQL(ds_); }
    TBloco(const TBloco&) = delete;
    TBloco& operator=(const TBloco&) = delete;
    // Both accessors hand out the dataset while TBloco keeps ownership. The reference lets
    // printing code name the dataset (d, m, e, c) for its field reads.
    korm::TnClientDataSet& operator*() const { return *ds_; }
    korm::TnClientDataSet* operator->() const { return ds_; }

private:
    korm::TnClientDataSet* ds_;
};

// Money text of a value: the tests show 50.5 as "50,50" and 1300 as "1.300,00".
std::string Dinheiro(double v) { return rtl::FormatFloat(kDinheiro, v); }

}  // namespace

// Every member of TReportParams appears here once, under its layout variable's name. A member left
// out of this list stays nullptr, so a new variable needs both a member and an entry.
void TReportParams::Mapear(korm::TnpqPowerParam& params) {
    korm::ParamMapper::MapearParams(params, {
                                                {"pNumeroBem", &pNumeroBem},
                                                {"pCodigoEmpresa", &pCodigoEmpresa},
                                                {"pPeriodo", &pPeriodo},
                                                {"pNumeroLcto", &pNumeroLcto},
                                                {"pGarantia", &pGarantia},
                                                {"pValor", &pValor},
                                                {"pQuantidade", &pQuantidade},
                                                {"pAquisicao", &pAquisicao},
                                                {"pNumero", &pNumero},
                                                {"pDescricaoBem", &pDescricaoBem},
                                                {"pCHapeira", &pCHapeira},
                                                {"pValorDoc", &pValorDoc},
                                                {"pTipoDoc", &pTipoDoc},
                                                {"pEmitenteDoc", &pEmitenteDoc},
                                                {"pNumeroDoc", &pNumeroDoc},
                                                {"pEspecieDoc", &pEspecieDoc},
                                                {"pSerieDoc", &pSerieDoc},
                                                {"pSubSerieDoc", &pSubSerieDoc},
                                                {"pDataDoc", &pDataDoc},
                                                {"pModeloDoc", &pModeloDoc},
                                                {"pLocalMov", &pLocalMov},
                                                {"pCentroMov", &pCentroMov},
                                                {"pContaMov", &pContaMov},
                                                {"pEstabMov", &pEstabMov},
                                                {"pTipoMov", &pTipoMov},
                                                {"pDataMov", &pDataMov},
                                                {"pTipoDepre", &pTipoDepre},
                                                {"pAcumulado", &pAcumulado},
                                                {"pValorAno", &pValorAno},
                                                {"pValorMes", &pValorMes},
                                                {"pDataIniDepre", &pDataIniDepre},
                                                {"pResidual", &pResidual},
                                                {"pValorDepre", &pValorDepre},
                                                {"pInfoDepre", &pInfoDepre},
                                                {"pTituloItem", &pTituloItem},
                                                {"pQuotaDACON", &pQuotaDACON},
                                                {"pValorDACON", &pValorDACON},
                                                {"pParcelaDACON", &pParcelaDACON},
                                                {"pDataFimDACON", &pDataFimDACON},
                                                {"pDataInicioDACON", &pDataInicioDACON},
                                                {"pDataFinal", &pDataFinal},
                                                {"pDataInicial", &pDataInicial},
                                                {"pCreditoCOFINS", &pCreditoCOFINS},
                                                {"pCreditoPIS", &pCreditoPIS},
                                                {"pTipoDACON", &pTipoDACON},
                                            });
}

std::string TVaelORBemAglutinado::Versao() { return "[versao: 1.0.0.0]"; }

// Any code outside 0 to 4, such as 9 in the tests or -1, falls to the default text instead of
// raising.
std::string TVaelORBemAglutinado::DescricaoTipoDocumento(int Tipo) {
    switch (Tipo) {
    case 0: return "Compra";
    case 1: return "Venda";
    case 2: return "Perda";
    case 3: return "Transferência";
    case 4: return "Devolução";
    default: return "Tipo não Encontrado";
    }
}

int TVaelORBemAglutinado::CodigoEmpresa() const { return rtl::StrToInt(RepParam("pCodigoEmpresa")); }

// Reads the current row of cdsDadosBem, which ImprimirDadosBem has just rerun for FNumeroBem. It
// gives 0 before the first run or when the number has no main item (asset 2 in the tests), and the
// blocks that follow then query for item code 0.
double TVaelORBemAglutinado::CodigoBemPrincipal() const {
    if (cdsDadosBem == nullptr || cdsDadosBem->IsEmpty()) return 0;
    return cdsDadosBem->FieldByName("CODIGOBEM").AsFloat();
}

void TVaelORBemAglutinado::ImprimirInterno() {
    // With no rows in Query nothing happens: no binding, no header, no sheet.
    if (Query->IsEmpty()) return;

    // A fresh TReportParams drops any pointers bound during an earlier run before Mapear binds
    // them to this report's parameter set.
    RepParams = TReportParams();
    RepParams.Mapear(Report->GetParams());

    // Both datasets are registered with LiberarAoFim while still null, before the header, the
    // interval parsing and the first query, each of which can raise.
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(cdsBens);
    execucao.LiberarAoFim(cdsDadosBem);
    // The header comes first. A company text that is no integer raises here, before any section
    // prints, and the month bounds are written here.
    CriarCabecalho(execucao);
    GerarListaBens();
    // The block order is fixed. ImprimirDadosBem stays first because the others take the main
    // item's code from cdsDadosBem, and cdsBens advances only after all six blocks.
    while (!cdsBens->Eof()) {
        FNumeroBem = cdsBens->Fields(0).AsFloat();
        ImprimirDadosBem();
        ImprimirAdicoes();
        ImprimirDocumentosFiscais();
        ImprimirHistoricoMovimentacao();
        ImprimirDepreciacao();
        ImprimirDACON();
        cdsBens->Next();
    }
}

// The header gets two widths of 21 and kSecaoTitulos, and Executar receives the company code
// through StrToInt, which raises for text such as "1-2". For pPeriodo 15/03/2024 the bounds become
// 01/03/2024 and 31/03/2024, and DateOf drops any time part.
void TVaelORBemAglutinado::CriarCabecalho(korm::TRunScope& Execucao) {
    korm::TnCabecalhoRelatorio& cabecalho =
        Execucao.CriarCabecalho({.Larguras = {21, 21}, .SecaoTitulos = kSecaoTitulos});
    cabecalho.Executar(rtl::StrToInt(RepParams.pCodigoEmpresa->GetAsString()));
    const rtl::TDateTime periodo = RepParams.pPeriodo->GetAsDate();
    RepParams.pDataInicial->SetAsDate(rtl::DateOf(rtl::StartOfTheMonth(periodo)));
    RepParams.pDataFinal->SetAsDate(rtl::DateOf(rtl::EndOfTheMonth(periodo)));
}

void TVaelORBemAglutinado::GerarListaBens() {
    // One sheet per asset number, in number order: an interval covering a main item and its
    // additions names the same asset several times. The interval reaches the SQL only as the
    // condition rebuilt from the parsed codes.
    const std::string filtro = korm::FilterInterval({"CODIGOBEM"}, RepParams.pNumeroBem->GetAsString(), {1}, true, 0);
    // The company goes through StrToInt and then ValorParaSQL as an integer, so the SQL gets the
    // converted number, not the parameter's text.
    const std::string empresa = korm::ValorParaSQL(rtl::Variant(rtl::StrToInt(RepParams.pCodigoEmpresa->GetAsString())),
                                                   korm::TFieldType::ftInteger);
    // Ordered by number: the tests' interval "72;20, 10 ,71" gives sheets for numbers 1, 2 and 7,
    // in that order.
    cdsBens = korm::ExecutarSQL(kSqlLista + empresa + filtro + " order by NUMEROBEM", {}, false, false, -1, "", nullptr,
                                true);
}

// Fills the item row's variables from the current row of either item query. pNumero joins number
// and addition, e.g. "7 - 1". pNumeroLcto shows the item code (71 for that row), the value is
// money-formatted, and dates and quantity print as the dataset's text.
void TVaelORBemAglutinado::AtribuirItem(korm::TnClientDataSet& Item) {
    RepParams.pDescricaoBem->SetAsString(Item.FieldByName("DESCRISAO").AsString());
    RepParams.pNumero->SetAsString(Item.FieldByName("NUMEROBEM").AsString() + " - " +
                                   Item.FieldByName("ADICAO").AsString());
    RepParams.pCHapeira->SetAsString(Item.FieldByName("NUMEROCHAPEIRA").AsString());
    RepParams.pAquisicao->SetAsString(Item.FieldByName("DATAAQUISICAO").AsString());
    RepParams.pQuantidade->SetAsString(Item.FieldByName("QUANTIDADE").AsString());
    RepParams.pValor->SetAsString(Dinheiro(Item.FieldByName("VALOR").AsFloat()));
    RepParams.pGarantia->SetAsString(Item.FieldByName("DATAGARANTIA").AsString());
    RepParams.pNumeroLcto->SetAsString(Item.FieldByName("CODIGOBEM").AsString());
}

void TVaelORBemAglutinado::ImprimirDadosBem() {
    const rtl::VariantArray valores = {rtl::StrToInt(RepParam("pCodigoEmpresa")), FNumeroBem};
    // The first number opens the item query; later numbers rerun it with new values on the same
    // dataset. cdsDadosBem therefore stays one object for the whole run.
    if (cdsDadosBem == nullptr)
        cdsDadosBem = korm::ExecutarSQL(kSqlItem, valores, false, true, -1, "", nullptr, true);
    else
        korm::RefreshSQL(cdsDadosBem, valores, true);
    // A number without a main item returns before the title, so its sheet starts with the
    // additions block.
    if (cdsDadosBem->IsEmpty()) return;

    // The block prints title, opening, the item row, its rows of pairs, then the closing: seven
    // details trace as "10 11 14 14 13".
    RepParams.pTituloItem->SetAsString("Dados do Bem");
    AtribuirItem(*cdsDadosBem);
    Report->RepPrintSection(kSecaoTituloBloco);
    Report->RepPrintSection(kSecaoAberturaBloco);
    Report->RepPrintSection(kSecaoItem);
    ImprimirDetalhesBem();
    Report->RepPrintSection(kSecaoFimBloco);
}

// Clears all five slots so a short last row, or the first row of the next pair block, shows no
// title or value from the row before.
void TVaelORBemAglutinado::LimparValoresAdicionais() {
    korm::TnpqPowerParam& params = Report->GetParams();
    for (int n = 1; n <= kParesPorLinha; ++n) {
        params.Param("pValorAdic" + std::to_string(n))->SetAsString("");
        params.Param("pTituloAdic" + std::to_string(n))->SetAsString("");
    }
}

// Fills slots 1 to 5 from consecutive rows. It prints section 14 when the fifth slot is filled or
// the rows run out, then clears the slots. The dataset advances before that test so the last row
// triggers its own print. Seven rows give a row of five and a row of two, and an empty dataset
// prints no row. Par returns the title as a Variant for SetValue and the value as ready text.
template <class TituloValor>
void TVaelORBemAglutinado::ImprimirPares(korm::TnClientDataSet& Pares, TituloValor&& Par) {
    korm::TnpqPowerParam& params = Report->GetParams();
    int numero = 1;
    LimparValoresAdicionais();
    while (!Pares.Eof()) {
        const auto [titulo, valor] = Par(Pares);
        params.Param("pTituloAdic" + std::to_string(numero))->SetValue(titulo);
        params.Param("pValorAdic" + std::to_string(numero))->SetAsString(valor);
        Pares.Next();
        if (Pares.Eof() || numero == kParesPorLinha) {
            Report->RepPrintSection(kSecaoPares);
            numero = 1;
            LimparValoresAdicionais();
        } else {
            ++numero;
        }
    }
}

// The pairs are the item's group details plus the union's group line, sorted by title. A DICVALOR
// detail is read as a number and money-formatted: stored "15,5" prints "15,50" in the tests. Any
// other type, including the group line, prints as stored, and an item with neither group nor
// details prints no section 14.
void TVaelORBemAglutinado::ImprimirDetalhesBem() {
    const double bem = CodigoBemPrincipal();
    TBloco detalhes(kSqlDetalhes, {bem});
    ImprimirPares(*detalhes, [](korm::TnClientDataSet& ds) {
        const std::string valor = ds.FieldByName("TIPODETALHE").AsString() == "DICVALOR"
                                      ? Dinheiro(ds.FieldByName("VALOR").AsFloat())
                                      : ds.FieldByName("VALOR").AsString();
        return std::pair<rtl::Variant, std::string>(rtl::Variant(ds.FieldByName("DESCRICAO").AsString()), valor);
    });
}

// Title and opening print with the first row only, so a number without additions prints no block.
// Each row's variables are set before Next, and Next runs before the row prints, so Eof picks
// closing 13 over separator 12: two additions trace as "10 11 12 11 13".
void TVaelORBemAglutinado::ImprimirAdicoes() {
    TBloco adicoes(kSqlAdicoes, {rtl::StrToInt(RepParam("pCodigoEmpresa")), FNumeroBem});
    bool primeira = true;
    while (!adicoes->Eof()) {
        if (primeira) {
            RepParams.pTituloItem->SetAsString("Adições");
            Report->RepPrintSection(kSecaoTituloBloco);
            Report->RepPrintSection(kSecaoAberturaBloco);
            primeira = false;
        }
        AtribuirItem(*adicoes);
        adicoes->Next();
        Report->RepPrintSection(kSecaoItem);
        Report->RepPrintSection(adicoes->Eof() ? kSecaoFimBloco : kSecaoSeparador);
    }
}

// Each document prints section 15, then its additional values as rows of 14, then a separator or
// the closing. CODIGODOCUMENTOFISCAL is read before Next moves the row. Two documents, only the
// first with values, trace as "15 14 12 15 13".
void TVaelORBemAglutinado::ImprimirDocumentosFiscais() {
    TBloco documentos(kSqlDocumentos, {CodigoBemPrincipal()});
    bool primeiro = true;
    while (!documentos->Eof()) {
        if (primeiro) {
            RepParams.pTituloItem->SetAsString("Documentos Fiscais");
            Report->RepPrintSection(kSecaoTituloBloco);
            Report->RepPrintSection(kSecaoAberturaBloco);
            primeiro = false;
        }
        korm::TnClientDataSet& d = *documentos;
        RepParams.pTipoDoc->SetAsString(DescricaoTipoDocumento(d.FieldByName("TIPODOCUMENTO").AsInteger()));
        RepParams.pEmitenteDoc->SetAsString(d.FieldByName("NOMEPESSOA").AsString());
        RepParams.pNumeroDoc->SetAsString(d.FieldByName("NUMERONF").AsString());
        RepParams.pEspecieDoc->SetAsString(d.FieldByName("ESPECIENF").AsString());
        RepParams.pSerieDoc->SetAsString(d.FieldByName("SERIENF").AsString());
        RepParams.pSubSerieDoc->SetAsString(d.FieldByName("SUBSERIENF").AsString());
        RepParams.pDataDoc->SetAsString(d.FieldByName("DATALCTO").AsString());
        RepParams.pModeloDoc->SetAsString(d.FieldByName("MODELO").AsString());
        RepParams.pValorDoc->SetAsString(Dinheiro(d.FieldByName("VALORCONTABIL").AsFloat()));
        Report->RepPrintSection(kSecaoDocumento);
        ImprimirValoresAdicionaisDocumento(d.FieldByName("CODIGODOCUMENTOFISCAL").AsFloat());
        d.Next();
        Report->RepPrintSection(d.Eof() ? kSecaoFimBloco : kSecaoSeparador);
    }
}

// One money pair per additional value, by title: "Acréscimo" prints before "Seguro" although its
// code is higher.
void TVaelORBemAglutinado::ImprimirValoresAdicionaisDocumento(double CodigoDocumento) {
    TBloco valores(kSqlValoresAdicionais, {CodigoDocumento});
    ImprimirPares(*valores, [](korm::TnClientDataSet& ds) {
        return std::pair<rtl::Variant, std::string>(rtl::Variant(ds.FieldByName("DESCRICAO").AsString()),
                                                    Dinheiro(ds.FieldByName("Valor").AsFloat()));
    });
}

// Captions 16 print once, then one 17 per row, then the closing. Establishment, account, cost
// centre and location arrive as "code - text" built in SQL. A movement without cost centre or
// location prints those fields empty, as does the kind of a write-off whose type has no branch in
// the query's case.
void TVaelORBemAglutinado::ImprimirHistoricoMovimentacao() {
    TBloco movimentos(kSqlMovimentos, {CodigoBemPrincipal()});
    if (movimentos->IsEmpty()) return;
    RepParams.pTituloItem->SetAsString("Histórico de Movimentação");
    Report->RepPrintSection(kSecaoTituloBloco);
    Report->RepPrintSection(kSecaoAberturaBloco);
    Report->RepPrintSection(kSecaoTitulosMov);
    while (!movimentos->Eof()) {
        korm::TnClientDataSet& m = *movimentos;
        RepParams.pDataMov->SetAsString(m.FieldByName("DATA").AsString());
        RepParams.pTipoMov->SetAsString(m.FieldByName("TIPO").AsString());
        RepParams.pEstabMov->SetAsString(m.FieldByName("CODIGOESTAB").AsString());
        RepParams.pContaMov->SetAsString(m.FieldByName("CONTACTB").AsString());
        RepParams.pCentroMov->SetAsString(m.FieldByName("CODIGOCENTROCUSTO").AsString());
        RepParams.pLocalMov->SetAsString(m.FieldByName("CODIGOLOCALFISICO").AsString());
        Report->RepPrintSection(kSecaoMovimento);
        m.Next();
    }
    Report->RepPrintSection(kSecaoFimBloco);
}

// Takes the month of pPeriodo: for 15/03/2024 the query gets 01/01/2024, 31/03/2024, the item code
// and 01/03/2024, in its name order. A month without a monthly charge prints no block (May 2024 in
// the tests).
void TVaelORBemAglutinado::ImprimirDepreciacao() {
    const rtl::TDateTime periodo = Report->GetParams().Param("pPeriodo")->GetAsDate();
    const rtl::TDateTime inicioAno = rtl::DateOf(rtl::StartOfTheYear(periodo));
    const rtl::TDateTime inicioMes = rtl::DateOf(rtl::StartOfTheMonth(periodo));
    const rtl::TDateTime fimMes = rtl::DateOf(rtl::EndOfTheMonth(periodo));
    TBloco encargos(kSqlDepreciacao, {inicioAno, fimMes, CodigoBemPrincipal(), inicioMes});
    if (encargos->IsEmpty()) return;
    RepParams.pTituloItem->SetAsString("Depreciação");
    Report->RepPrintSection(kSecaoTituloBloco);
    Report->RepPrintSection(kSecaoAberturaBloco);
    Report->RepPrintSection(kSecaoTitulosDepre);
    while (!encargos->Eof()) {
        korm::TnClientDataSet& e = *encargos;
        double base;
        // Only TIPODEPRECIACAO 1 is "Fiscal", on the item's own value. Otherwise TIPOCONFIGURACAO
        // 2 is "Valor Justo", and every other configuration is "Societária", shown with its useful
        // life in months instead of a percentage.
        if (e.FieldByName("TIPODEPRECIACAO").AsInteger() == 1) {
            RepParams.pTipoDepre->SetAsString("Fiscal");
            RepParams.pInfoDepre->SetAsString(e.FieldByName("PERCENTUALENCARGO").AsString() + "%");
            base = e.FieldByName("VALORBEM").AsFloat();
        } else if (e.FieldByName("TIPOCONFIGURACAO").AsInteger() == 2) {
            RepParams.pTipoDepre->SetAsString("Valor Justo");
            RepParams.pInfoDepre->SetAsString(e.FieldByName("PERCENTUALENCARGO").AsString() + "%");
            base = e.FieldByName("VALORSOCIETARIO").AsFloat();
        } else {
            RepParams.pTipoDepre->SetAsString("Societária");
            RepParams.pInfoDepre->SetAsString(e.FieldByName("VIDAUTIL").AsString() + " Meses");
            base = e.FieldByName("VALORSOCIETARIO").AsFloat();
        }
        // Residual is base minus accumulated and is not held at zero: 1000 − 250 = 750, 900 − 15 =
        // 885, and 1200 − 1300 prints "-100,00".
        const double acumulado = e.FieldByName("ValorAcumulado").AsFloat();
        RepParams.pValorDepre->SetAsString(Dinheiro(base));
        RepParams.pResidual->SetAsString(Dinheiro(base - acumulado));
        RepParams.pValorMes->SetAsString(Dinheiro(e.FieldByName("VALOR").AsFloat()));
        RepParams.pValorAno->SetAsString(Dinheiro(e.FieldByName("ValorANO").AsFloat()));
        RepParams.pAcumulado->SetAsString(Dinheiro(acumulado));
        RepParams.pDataIniDepre->SetAsString(e.FieldByName("DATAINICIAL").AsString());
        Report->RepPrintSection(kSecaoDepreciacao);
        e.Next();
    }
    Report->RepPrintSection(kSecaoFimBloco);
}

// Reads only the first row, without Next. In the tests March 2024 falls in the windows of rules 3
// and 5, and rule 3's "24 Meses" prints. The values bind as item code, month start and month end,
// and a month without a credit row prints no block.
void TVaelORBemAglutinado::ImprimirDACON() {
    const rtl::TDateTime periodo = Report->GetParams().Param("pPeriodo")->GetAsDate();
    TBloco credito(kSqlDACON, {CodigoBemPrincipal(), rtl::DateOf(rtl::StartOfTheMonth(periodo)),
                               rtl::DateOf(rtl::EndOfTheMonth(periodo))});
    if (credito->IsEmpty()) return;
    korm::TnClientDataSet& c = *credito;
    RepParams.pTituloItem->SetAsString("DACON - PIS e COFINS");
    Report->RepPrintSection(kSecaoTituloBloco);
    Report->RepPrintSection(kSecaoAberturaBloco);
    RepParams.pTipoDACON->SetAsString(c.FieldByName("TIPODACONCREDITO").AsString());
    RepParams.pDataInicioDACON->SetAsString(c.FieldByName("DATAINICIAL").AsString());
    RepParams.pDataFimDACON->SetAsString(c.FieldByName("DATAFINAL").AsString());
    RepParams.pParcelaDACON->SetAsString(c.FieldByName("PARCELA").AsString());
    RepParams.pValorDACON->SetAsString(Dinheiro(c.FieldByName("BASECALCULO").AsFloat()));
    RepParams.pQuotaDACON->SetAsString(Dinheiro(c.FieldByName("QUOTAMENSAL").AsFloat()));
    RepParams.pCreditoPIS->SetAsString(Dinheiro(c.FieldByName("VALORPIS").AsFloat()));
    RepParams.pCreditoCOFINS->SetAsString(Dinheiro(c.FieldByName("VALORCOFINS").AsFloat()));
    Report->RepPrintSection(kSecaoDACON);
    Report->RepPrintSection(kSecaoFimBloco);
}

}  // namespace vael::VaelORAtivoImobilizadoPorBem
