#include "suite/TVaelDPRelacGeralBem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "Consulta.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

using rtl::TDateTime;

// Column of the allocation code, caption of its title and total, table of its descriptions.
struct TTipo {
    const char* coluna;
    const char* titulo;
    const char* total;
    const char* sqlDescricoes;
};

const TTipo& Tipo(TAlocacaoBem a) {
    static const TTipo conta{"D.CONTACTB", "Conta: ", "Total da conta ",
                             "select CONTACTB, CLASSIFCONTA, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :e"};
    static const TTipo centro{"D.CODIGOCENTROCUSTO", "Centro de custo: ", "Total do centro de custo ",
                              "select CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO from CENTROCUSTO"
                              " where CODIGOEMPRESA = :e"};
    static const TTipo local{"D.CODIGOLOCALFISICO", "Local físico: ", "Total do local físico ",
                             "select CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO from LOCALFISICO"
                             " where CODIGOEMPRESA = :e"};
    switch (a) {
    case TAlocacaoBem::CentroCusto: return centro;
    case TAlocacaoBem::LocalFisico: return local;
    default: return conta;
    }
}

// The charges and configuration rows of one valuation basis.
std::string CondicaoBase(int forma, const char* t) {
    const std::string p = t;
    switch (forma) {
    case 1: return "(" + p + ".TIPODEPRECIACAO <> 1 and " + p + ".TIPOCONFIGURACAO = 1)";
    case 2: return "(" + p + ".TIPOCONFIGURACAO = 2)";
    default: return "(" + p + ".TIPODEPRECIACAO = 1)";
    }
}

using detail::TConsulta;

struct TEncargo {
    int tipo;
    TDateTime final;
    double valor;
};

struct TDocumento {
    int numero = 0;
    std::string especie, serie, nome, inscricao;
    TDateTime data{};
    int pessoa = 0;
    bool tem = false;
};

// One listed allocation of an item, with its figures.
struct TLinha {
    int alocacao, bem, estab, conta, contaCtb, numero, adicao, quantidade, grupo;
    std::string descricao, chapa, descrGrupo;
    TDateTime aquisicao, garantia;
    bool temGarantia;
    double valor;
};

double Assinado(const TEncargo& e) { return (e.tipo == 1 || e.tipo == 5 || e.tipo == 6) ? e.valor : -e.valor; }

double Arred(double v) { return std::round(v * 100.0) / 100.0; }

TDateTime DataEstrita(const std::string& texto) { return rtl::StrToDate(rtl::Trim(texto)); }

}  // namespace

TVaelDPRelacGeralBem::TVaelDPRelacGeralBem(TAlocacaoBem alocacao)
    : alocacao_(alocacao), dados_(AddComponent("nClientDataSet")) {
    for (const char* nome : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pCodigoLocal",
                             "pContaContabil", "pCodigoBem", "pModelo", "pFormaDeprec", "pListarMesAMes",
                             "pRelacionarContaCtb", "pDataAquisicaoInicial", "pDataAquisicaoFinal", "pIncluirBaixados"})
        Params().Add(nome);
}

void TVaelDPRelacGeralBem::ExecutarConsulta() {
    const TTipo& tipo = Tipo(alocacao_);
    auto texto = [this](const char* n) { return rtl::Trim(Params().ParamByName(n).GetAsString()); };
    auto inteiro = [&](const char* n, int def) {
        const std::string t = texto(n);
        return t.empty() ? def : rtl::StrToInt(t);
    };
    const int empresa = inteiro("pCodigoEmpresa", 0);
    const TDateTime inicio = DataEstrita(texto("pDataInicial"));
    const TDateTime fim = DataEstrita(texto("pDataFinal"));
    const int modelo = inteiro("pModelo", 1);
    const int forma = inteiro("pFormaDeprec", 0);
    const bool mesAMes = texto("pListarMesAMes") == "1";
    const bool relacionar = texto("pRelacionarContaCtb") == "1";
    // The residual-value list shows the items written off by then too, with their amounts at the
    // write-off: their allocations stay listed, and the write-off's carry-out charge is not summed.
    const bool baixados = texto("pIncluirBaixados") == "1";
    const std::string aqIni = texto("pDataAquisicaoInicial"), aqFim = texto("pDataAquisicaoFinal");
    const std::string estab = texto("pCodigoEstab");

    // ---- the listed allocations ----------------------------------------------------------
    std::string sql = "select D.CODIGOBEMCONTACONTABIL, D.CODIGOBEM, D.CODIGOESTAB, D.CONTACTB, " +
                      std::string(tipo.coluna) +
                      " as CODIGOCONTA, D.QUANTIDADE, D.VALOR, B.VALOR as VALORBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO,"
                      " B.NUMEROCHAPEIRA, B.DATAAQUISICAO, B.DATAGARANTIA, B.CODIGOGRUPO, G.DESCRICAO as DESCRGRUPO"
                      " from PATBEMCONTACONTABIL D join PATBEM B on B.CODIGOBEM = D.CODIGOBEM"
                      " left join PATGRUPO G on G.CODIGOGRUPO = B.CODIGOGRUPO"
                      " where D.CODIGOEMPRESA = :e and B.DATAAQUISICAO <= :f and D.DATAINICIAL <= :f"
                      " and (D.DATAFINAL is null or D.DATAFINAL >= :i" +
                      std::string(baixados ? " or exists (select 1 from PATBAIXABEMCONTACONTABIL X"
                                             " where X.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL)"
                                           : "") +
                      ") and " + std::string(tipo.coluna) + " is not null";
    rtl::VariantArray valores{empresa, fim, inicio};
    // "0" selects every establishment, as in the reports' own selection.
    if (rtl::StrToIntDef(estab, -1) != 0) sql += korm::FilterInterval({"D.CODIGOESTAB"}, estab, {1}, true);
    sql += korm::FilterInterval({tipo.coluna}, texto("pCodigoLocal"), {1}, true);
    sql += korm::FilterInterval({"D.CONTACTB"}, texto("pContaContabil"), {1}, true);
    sql += korm::FilterInterval({"B.CODIGOBEM"}, texto("pCodigoBem"), {1}, true);
    if (!aqIni.empty()) {
        sql += " and B.DATAAQUISICAO >= :ai";
        valores.push_back(DataEstrita(aqIni));
    }
    if (!aqFim.empty()) {
        sql += " and B.DATAAQUISICAO <= :af";
        valores.push_back(DataEstrita(aqFim));
    }
    sql += " order by D.CODIGOESTAB, CODIGOCONTA, B.NUMEROBEM, B.ADICAO, D.CODIGOBEMCONTACONTABIL";
    // Placeholders in order of first occurrence: :e, :f, :i, then the acquisition dates.
    // Every allocation of the company, for the chains of moves that keep establishment and account
    // (a new cost centre or location): such a move carries no charge out, so the new allocation
    // goes on from the old one's charges, and the old one, superseded within the period, is not
    // listed apart (its item would count twice).
    struct TAloc {
        int origem, estab, conta;
        TDateTime inicio;
    };
    std::map<int, TAloc> todas;
    {
        TConsulta q(
            "select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOESTAB, CONTACTB, DATAINICIAL"
            " from PATBEMCONTACONTABIL where CODIGOEMPRESA = :e",
            {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next())
            todas[q->Fields(0).AsInteger()] = {q->Fields(1).IsNull() ? 0 : q->Fields(1).AsInteger(),
                                               q->Fields(2).AsInteger(), q->Fields(3).AsInteger(),
                                               q->Fields(4).AsDateTime()};
    }
    auto mesmaConta = [&](const TAloc& a, int origem) {
        auto o = todas.find(origem);
        return o != todas.end() && o->second.estab == a.estab && o->second.conta == a.conta;
    };
    std::map<int, bool> substituida;
    for (const auto& [id, a] : todas)
        if (a.origem != 0 && a.inicio <= fim && mesmaConta(a, a.origem)) substituida[a.origem] = true;
    // The allocation and the ones it continues.
    auto cadeia = [&](int id) {
        std::vector<int> ids{id};
        for (int atual = id; ids.size() < 1000;) {
            const TAloc& a = todas[atual];
            if (a.origem == 0 || !mesmaConta(a, a.origem)) break;
            atual = a.origem;
            ids.push_back(atual);
        }
        return ids;
    };

    std::vector<TLinha> linhas;
    {
        TConsulta q(sql, valores, Connection());
        for (q->First(); !q->Eof(); q->Next()) {
            TLinha l{};
            l.alocacao = q->FieldByName("CODIGOBEMCONTACONTABIL").AsInteger();
            if (substituida.count(l.alocacao)) continue;
            l.bem = q->FieldByName("CODIGOBEM").AsInteger();
            l.estab = q->FieldByName("CODIGOESTAB").AsInteger();
            l.contaCtb = q->FieldByName("CONTACTB").AsInteger();
            l.conta = q->FieldByName("CODIGOCONTA").AsInteger();
            l.quantidade = q->FieldByName("QUANTIDADE").AsInteger();
            l.valor = q->FieldByName("VALOR").IsNull() ? q->FieldByName("VALORBEM").AsFloat()
                                                       : q->FieldByName("VALOR").AsFloat();
            l.numero = q->FieldByName("NUMEROBEM").AsInteger();
            l.adicao = q->FieldByName("ADICAO").AsInteger();
            l.descricao = q->FieldByName("DESCRISAO").AsString();
            l.chapa = q->FieldByName("NUMEROCHAPEIRA").AsString();
            l.aquisicao = q->FieldByName("DATAAQUISICAO").AsDateTime();
            l.temGarantia = !q->FieldByName("DATAGARANTIA").IsNull();
            if (l.temGarantia) l.garantia = q->FieldByName("DATAGARANTIA").AsDateTime();
            l.grupo = q->FieldByName("CODIGOGRUPO").IsNull() ? 0 : q->FieldByName("CODIGOGRUPO").AsInteger();
            l.descrGrupo = q->FieldByName("DESCRGRUPO").AsString();
            linhas.push_back(std::move(l));
        }
    }

    // ---- charges of the basis up to the period's end, per allocation -----------------------
    std::map<int, std::vector<TEncargo>> encargos;
    {
        TConsulta q(
            "select E.CODIGOBEMCONTACONTABIL, E.TIPOENCARGO, E.DATAFINAL, E.VALOR from PATENCCONTACONTABIL E"
            " join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = E.CODIGOBEMCONTACONTABIL"
            " where D.CODIGOEMPRESA = :e and E.DATAFINAL <= :f and " +
                CondicaoBase(forma, "E") + (baixados ? " and E.TIPOENCARGO not in (2, 3, 7)" : "") +
                " order by E.DATAFINAL, E.CODIGOENCCONTACONTABIL",
            {empresa, fim}, Connection());
        for (q->First(); !q->Eof(); q->Next())
            encargos[q->FieldByName("CODIGOBEMCONTACONTABIL").AsInteger()].push_back(
                {q->FieldByName("TIPOENCARGO").AsInteger(), q->FieldByName("DATAFINAL").AsDateTime(),
                 q->FieldByName("VALOR").AsFloat()});
    }
    // ---- configuration of the basis (the latest per item) ------------------------------------
    struct TCfg {
        int tipo = 0;
        double taxa = 0, vida = 0, producao = 0;
    };
    std::map<int, TCfg> cfg;
    {
        TConsulta q(
            "select F.CODIGOBEM, F.TIPODEPRECIACAO, F.PERCENTUALENCARGO, F.VIDAUTIL, F.PRODUCAOMENSALUNIDADES"
            " from PATCFGBEM F join PATBEM B on B.CODIGOBEM = F.CODIGOBEM where B.CODIGOEMPRESA = :e and " +
                CondicaoBase(forma, "F") + " order by F.CODIGOCFGBEM",
            {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next())
            cfg[q->FieldByName("CODIGOBEM").AsInteger()] = {
                q->FieldByName("TIPODEPRECIACAO").AsInteger(), q->FieldByName("PERCENTUALENCARGO").AsFloat(),
                q->FieldByName("VIDAUTIL").AsFloat(), q->FieldByName("PRODUCAOMENSALUNIDADES").AsFloat()};
    }
    // ---- purchase documents, write-offs, agglutinations, sale values --------------------------
    std::map<int, std::vector<TDocumento>> documentos;
    std::map<int, double> venda;
    {
        TConsulta q(
            "select P.CODIGOBEM, P.TIPODOCUMENTO, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO,"
            " L.CODIGOPESSOA, L.VALORCONTABIL, S.NOMEPESSOA, S.INSCRFEDERAL from PATBEMDOCUMENTOFISCAL P"
            " join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
            " join PATBEM B on B.CODIGOBEM = P.CODIGOBEM left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
            " where B.CODIGOEMPRESA = :e and P.TIPODOCUMENTO in (0, 1)"
            " order by P.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
            {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next()) {
            const int bem = q->FieldByName("CODIGOBEM").AsInteger();
            if (q->FieldByName("TIPODOCUMENTO").AsInteger() == 1) {
                venda[bem] += q->FieldByName("VALORCONTABIL").AsFloat();
                continue;
            }
            TDocumento d;
            d.tem = true;
            d.numero = q->FieldByName("NUMERONF").AsInteger();
            d.especie = q->FieldByName("ESPECIENF").AsString();
            d.serie = q->FieldByName("SERIENF").AsString();
            d.data = q->FieldByName("DATALCTO").AsDateTime();
            d.pessoa = q->FieldByName("CODIGOPESSOA").AsInteger();
            d.nome = q->FieldByName("NOMEPESSOA").AsString();
            d.inscricao = q->FieldByName("INSCRFEDERAL").AsString();
            documentos[bem].push_back(std::move(d));
        }
    }
    struct TSituacao {
        int codigo = 0;
        TDateTime data{};
    };
    std::map<int, TSituacao> baixaDaAlocacao, aglutinacao;
    {
        TConsulta q(
            "select X.CODIGOBEMCONTACONTABIL, X.TIPOBAIXA, X.DATABAIXA from PATBAIXABEMCONTACONTABIL X"
            " join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL"
            " where D.CODIGOEMPRESA = :e and X.DATABAIXA <= :f",
            {empresa, fim}, Connection());
        for (q->First(); !q->Eof(); q->Next()) {
            const int t = q->FieldByName("TIPOBAIXA").AsInteger();
            const int codigo = t == 2 ? 1 : t == 3 ? 2 : t == 7 ? 7 : 0;
            baixaDaAlocacao[q->FieldByName("CODIGOBEMCONTACONTABIL").AsInteger()] = {
                codigo, q->FieldByName("DATABAIXA").AsDateTime()};
        }
        TConsulta a(
            "select A.CODIGOBEM, A.DATAAGLUTINACAO from PATBEMAGLUTINACAO A join PATBEM B on"
            " B.CODIGOBEM = A.CODIGOBEM where B.CODIGOEMPRESA = :e and A.DATAAGLUTINACAO <= :f",
            {empresa, fim}, Connection());
        for (a->First(); !a->Eof(); a->Next())
            aglutinacao[a->FieldByName("CODIGOBEM").AsInteger()] = {3, a->FieldByName("DATAAGLUTINACAO").AsDateTime()};
    }
    std::map<int, std::string> descricoes;
    {
        TConsulta q(tipo.sqlDescricoes, {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next())
            descricoes[q->Fields(0).AsInteger()] = q->Fields(1).AsString() + " - " + q->Fields(2).AsString();
    }

    // ---- the result ------------------------------------------------------------------------
    using FT = korm::TFieldType;
    auto& defs = dados_.FieldDefs();
    defs.Clear();
    const std::pair<const char*, FT> colunas[] = {
        {"CODIGOBEM", FT::ftInteger},
        {"NUMEROBEM", FT::ftInteger},
        {"ADICAO", FT::ftInteger},
        {"DESCRICAO", FT::ftString},
        {"CHAPEIRA", FT::ftString},
        {"NUMEROCHAPEIRA", FT::ftString},
        {"DATAAQUISICAO", FT::ftDate},
        {"QUANTIDADE", FT::ftInteger},
        {"VALAQUISICAO", FT::ftFloat},
        {"ENCACUMULADO", FT::ftFloat},
        {"ENCPERIODO", FT::ftFloat},
        {"VALRESIDUAL", FT::ftFloat},
        {"QUOTAMENSAL", FT::ftFloat},
        {"PERCDEPRECIADO", FT::ftFloat},
        {"DESCTIPODEPRECIACAO", FT::ftString},
        {"VALTIPODEPRECIACAO", FT::ftFloat},
        {"TIPOREGISTRO", FT::ftInteger},
        {"DATAGARANTIA", FT::ftDate},
        {"NUMERONF", FT::ftInteger},
        {"ESPECIENF", FT::ftString},
        {"SERIENF", FT::ftString},
        {"DATALCTO", FT::ftDate},
        {"CODIGOPESSOA", FT::ftInteger},
        {"NOMEPESSOA", FT::ftString},
        {"INSCRFEDERAL", FT::ftString},
        {"CODIGOFAMILIA", FT::ftInteger},
        {"DESCRICAOFAMILIA", FT::ftString},
        {"PERIODO", FT::ftDate},
        {"CODIGOCONTA", FT::ftInteger},
        {"PERCENTUALENC", FT::ftFloat},
        {"CODIGOESTAB", FT::ftInteger},
        {"SITUACAO", FT::ftInteger},
        {"DATASITUACAO", FT::ftDate},
        {"CONTACTBREL", FT::ftInteger},
        {"EHTOTALBEM", FT::ftBoolean},
        {"VALORCONTABIL", FT::ftFloat},
    };
    for (const auto& [nome, t] : colunas) defs.Add(nome, t);
    dados_.CreateDataSet();
    auto F = [this](const char* n) -> korm::TField& { return dados_.FieldByName(n); };

    struct TSomas {
        double valor = 0, acumulado = 0, periodo = 0, residual = 0;
        void Somar(const TSomas& o) {
            valor += o.valor;
            acumulado += o.acumulado;
            periodo += o.periodo;
            residual += o.residual;
        }
    };
    // Rows common to every kind: the grouping columns and the four sums.
    auto novaLinha = [&](int tipoRegistro, int estabelecimento, int conta, int contaRel, const std::string& descricao,
                         const TSomas& s, TDateTime periodo) {
        dados_.Append();
        F("TIPOREGISTRO").SetAsInteger(tipoRegistro);
        F("CODIGOESTAB").SetAsInteger(estabelecimento);
        F("CODIGOCONTA").SetAsInteger(conta);
        F("CONTACTBREL").SetAsInteger(contaRel);
        F("DESCRICAO").SetAsString(descricao);
        F("VALAQUISICAO").SetAsFloat(Arred(s.valor));
        F("ENCACUMULADO").SetAsFloat(Arred(s.acumulado));
        F("ENCPERIODO").SetAsFloat(Arred(s.periodo));
        F("VALRESIDUAL").SetAsFloat(Arred(s.residual));
        F("PERIODO").SetAsDateTime(periodo);
        F("EHTOTALBEM").SetAsBoolean(false);
        for (const char* n : {"CODIGOBEM", "NUMEROBEM", "ADICAO", "QUANTIDADE", "NUMERONF", "CODIGOPESSOA",
                              "CODIGOFAMILIA", "SITUACAO"})
            F(n).SetAsInteger(0);
        for (const char* n : {"QUOTAMENSAL", "PERCDEPRECIADO", "VALTIPODEPRECIACAO", "PERCENTUALENC", "VALORCONTABIL"})
            F(n).SetAsFloat(0);
    };
    const TDateTime fimDoMes = rtl::EndOfTheMonth(fim);

    // Figures of one allocation at a date: accumulated up to it, charged from `desde` to it.
    auto figuras = [&](const TLinha& l, TDateTime desde, TDateTime ate) {
        TSomas s;
        s.valor = l.valor;
        for (int id : cadeia(l.alocacao)) {
            auto it = encargos.find(id);
            if (it == encargos.end()) continue;
            for (const auto& e : it->second) {
                if (e.final > ate) continue;
                s.acumulado += Assinado(e);
                if (e.tipo == 1 && e.final >= desde) s.periodo += e.valor;
            }
        }
        s.acumulado = Arred(s.acumulado);
        s.periodo = Arred(s.periodo);
        s.residual = Arred(s.valor - s.acumulado);
        return s;
    };

    // Grouped by establishment, related ledger account (when asked) and allocation code.
    auto relDe = [&](const TLinha& l) { return relacionar ? l.contaCtb : 0; };
    std::stable_sort(linhas.begin(), linhas.end(), [&](const TLinha& a, const TLinha& b) {
        return std::tuple(a.estab, relDe(a), a.conta, a.numero, a.adicao, a.alocacao) <
               std::tuple(b.estab, relDe(b), b.conta, b.numero, b.adicao, b.alocacao);
    });
    std::size_t i = 0;
    while (i < linhas.size()) {
        const int estabAtual = linhas[i].estab, contaAtual = linhas[i].conta, rel = relDe(linhas[i]);
        std::size_t j = i;
        while (j < linhas.size() && linhas[j].estab == estabAtual && linhas[j].conta == contaAtual &&
               relDe(linhas[j]) == rel)
            ++j;
        auto d = descricoes.find(contaAtual);
        const std::string filial = " (Filial " + rtl::IntToStr(estabAtual) + ")";
        const std::string nomeConta =
            rtl::IntToStr(contaAtual) + (d == descricoes.end() ? std::string() : " - " + d->second) + filial;
        const std::string descrCurta =
            d == descricoes.end() ? std::string() : d->second.substr(d->second.find(" - ") + 3);
        const std::string nomeCurto =
            rtl::IntToStr(contaAtual) + (descrCurta.empty() ? std::string() : " - " + descrCurta) + filial;
        TSomas somaConta;
        if (modelo != 2) novaLinha(2, estabAtual, contaAtual, rel, tipo.titulo + nomeConta, {}, fimDoMes);
        std::size_t k = i;
        while (k < j) {
            // One item and its additions: rows k..m-1 share NUMEROBEM.
            std::size_t m = k;
            while (m < j && linhas[m].numero == linhas[k].numero) ++m;
            TSomas somaBem;
            for (std::size_t n = k; n < m; ++n) {
                const TLinha& l = linhas[n];
                const TSomas s = figuras(l, inicio, fim);
                somaBem.Somar(s);
                if (modelo == 2) continue;
                const TCfg c = cfg.count(l.bem) ? cfg[l.bem] : TCfg{};
                TSituacao sit;
                if (auto b = baixaDaAlocacao.find(l.alocacao); b != baixaDaAlocacao.end()) sit = b->second;
                if (auto a = aglutinacao.find(l.bem); a != aglutinacao.end()) sit = a->second;
                if (sit.codigo == 0 && l.valor > 0 && s.residual <= 0.005) sit.codigo = 4 + std::clamp(forma, 0, 2);
                auto preencherBem = [&](const TSomas& f, TDateTime periodo, double quota, const TDocumento& doc) {
                    novaLinha(3, l.estab, l.conta, relacionar ? l.contaCtb : 0, l.descricao, f, periodo);
                    F("CODIGOBEM").SetAsInteger(l.bem);
                    F("NUMEROBEM").SetAsInteger(l.numero);
                    F("ADICAO").SetAsInteger(l.adicao);
                    F("CHAPEIRA").SetAsString(l.chapa);
                    F("NUMEROCHAPEIRA").SetAsString(l.chapa);
                    F("DATAAQUISICAO").SetAsDateTime(l.aquisicao);
                    if (l.temGarantia) F("DATAGARANTIA").SetAsDateTime(l.garantia);
                    F("QUANTIDADE").SetAsInteger(l.quantidade);
                    F("QUOTAMENSAL").SetAsFloat(Arred(quota));
                    F("PERCDEPRECIADO").SetAsFloat(l.valor > 0 ? Arred(f.acumulado / l.valor * 100.0) : 0.0);
                    const char* descrTipo = c.tipo == 1                                 ? "Taxa anual (%)"
                                            : c.tipo == 2 || c.tipo == 3 || c.tipo == 5 ? "Vida útil (meses)"
                                            : c.tipo == 4                               ? "Produção mensal"
                                                                                        : "";
                    F("DESCTIPODEPRECIACAO").SetAsString(descrTipo);
                    F("VALTIPODEPRECIACAO").SetAsFloat(c.tipo == 1 ? c.taxa : c.tipo == 4 ? c.producao : c.vida);
                    F("PERCENTUALENC").SetAsFloat(c.taxa);
                    F("CODIGOFAMILIA").SetAsInteger(l.grupo);
                    F("DESCRICAOFAMILIA").SetAsString(l.descrGrupo);
                    F("SITUACAO").SetAsInteger(sit.codigo);
                    if ((sit.codigo >= 1 && sit.codigo <= 3) || sit.codigo == 7)
                        F("DATASITUACAO").SetAsDateTime(sit.data);
                    F("VALORCONTABIL").SetAsFloat(sit.codigo == 2 && venda.count(l.bem) ? venda[l.bem] : 0.0);
                    if (doc.tem) {
                        F("NUMERONF").SetAsInteger(doc.numero);
                        F("ESPECIENF").SetAsString(doc.especie);
                        F("SERIENF").SetAsString(doc.serie);
                        F("DATALCTO").SetAsDateTime(doc.data);
                        F("CODIGOPESSOA").SetAsInteger(doc.pessoa);
                        F("NOMEPESSOA").SetAsString(doc.nome);
                        F("INSCRFEDERAL").SetAsString(doc.inscricao);
                    }
                    dados_.Post();
                };
                // The monthly quota: the last monthly charge up to the period's end.
                double quota = 0;
                TDateTime ultimaQuota{};
                for (int id : cadeia(l.alocacao))
                    if (auto it = encargos.find(id); it != encargos.end())
                        for (const auto& e : it->second)
                            if (e.tipo == 1 && e.final >= ultimaQuota) {
                                quota = e.valor;
                                ultimaQuota = e.final;
                            }
                const auto docs = documentos.count(l.bem) ? documentos[l.bem] : std::vector<TDocumento>{};
                if (mesAMes) {
                    // One row per month of the period, the month's charge and the running total.
                    for (TDateTime mes = rtl::StartOfTheMonth(inicio); mes <= fim; mes = rtl::IncMonth(mes, 1)) {
                        const TDateTime ultimo = rtl::EndOfTheMonth(mes);
                        preencherBem(figuras(l, mes, ultimo), ultimo, quota,
                                     docs.empty() ? TDocumento{} : docs.front());
                    }
                } else if (docs.empty()) {
                    preencherBem(s, fimDoMes, quota, TDocumento{});
                } else {
                    for (const auto& doc : docs) preencherBem(s, fimDoMes, quota, doc);
                }
            }
            somaConta.Somar(somaBem);
            // The item's total over its own row and its additions (ADICAO 9999 sorts it last).
            if (modelo != 2 && !mesAMes) {
                novaLinha(3, estabAtual, contaAtual, rel,
                          "Total do bem " + rtl::FormatFloat("0000000000", linhas[k].numero), somaBem, fimDoMes);
                F("CODIGOBEM").SetAsInteger(linhas[k].bem);
                F("NUMEROBEM").SetAsInteger(linhas[k].numero);
                F("ADICAO").SetAsInteger(9999);
                F("EHTOTALBEM").SetAsBoolean(true);
                dados_.Post();
            }
            k = m;
        }
        if (modelo == 2) {
            novaLinha(3, estabAtual, contaAtual, rel, nomeCurto, somaConta, fimDoMes);
            dados_.Post();
        } else {
            novaLinha(4, estabAtual, contaAtual, rel, tipo.total + rtl::IntToStr(contaAtual) + filial, somaConta,
                      fimDoMes);
            dados_.Post();
        }
        i = j;
    }
    dados_.First();
}

void RegistrarTVaelDPRelacGeralBemContaContabil() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemContaContabil",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::ContaContabil); });
}

void RegistrarTVaelDPRelacGeralBemCentroCusto() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemCentroCusto",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::CentroCusto); });
}

void RegistrarTVaelDPRelacGeralBemLocalFisico() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemLocalFisico",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::LocalFisico); });
}

}  // namespace vael::suite
