/*
 * Builds an asset ledger grouped by accounting account, cost center or physical location, as
 * chosen by the constructor's type, and split by establishment. The constructor declares the query
 * parameters and the in-memory result dataset. ExecutarConsulta reads those parameters and runs
 * one query over item allocations and one over charges. It accumulates their amounts in cents per
 * (code, establishment) group, each group holding a value block and a charges block. Catalog
 * queries then supply classifications, descriptions and establishment nicknames, and the groups
 * are written out by classification as opening balance, movements, optional per-account rows and
 * closing balance.
 */
#include "suite/RazaoBem.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "CadastroRazao.h"
#include "dataaccess/fielddefinition.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::suite {

using namespace razao_bem;

namespace {

struct TFonte {
    const char* codigo;    // code column of the allocation (PATBEMCONTACONTABIL)
    const char* cadastro;  // CODIGO, CLASSIF, DESCR of the company's codes
};

// Picks the allocation column and catalog query for the ledger type: cost center and physical
// location have their own, while ContaCtb and any other value fall to the account chart. The
// sources are function-local statics, so the returned reference stays valid for the program's
// lifetime.
const TFonte& Fonte(TTipoRazaoBem tipo) {
    static const TFonte conta{"CONTACTB",
                              "select CONTACTB CODIGO, CLASSIFCONTA CLASSIF, DESCRCONTA DESCR from PLANOESPEC where "
                              "CODIGOEMPRESA = :emp"};
    static const TFonte centro{"CODIGOCENTROCUSTO",
                               "select CODIGOCENTROCUSTO CODIGO, CLASSIFCENTROCUSTO CLASSIF, DESCRCENTROCUSTO DESCR "
                               "from CENTROCUSTO where CODIGOEMPRESA = :emp"};
    static const TFonte local{"CODIGOLOCALFISICO",
                              "select CODIGOLOCALFISICO CODIGO, CLASSIFLOCALFISICO CLASSIF, DESCRLOCALFISICO DESCR "
                              "from LOCALFISICO where CODIGOEMPRESA = :emp"};
    switch (tipo) {
    case TTipoRazaoBem::CentroCusto: return centro;
    case TTipoRazaoBem::LocalFisico: return local;
    default: return conta;
    }
}

// The operations and their texts, in the order of the field's value list.
const char* const kOperacoes[] = {
    "Saldo Anterior=0",
    "Aquisições no Período=1",
    "Entradas por Transferência=2",
    "Saídas por Transferência=3",
    "Baixas no Período=4",
    "Encargos no Período=5",
    "Baixa de Encargos no Período=6",
    "Encargos Recebidos por Transferência=7",
    "Encargos Acumulados Anteriores=8",
    "Encargos Transferidos=9",
    "Saldo Atual=13",
};

// Amounts are stored positive, and this decides where the sign flips, both when folding entries
// into the opening balance and when running the closing balance.
bool Redutora(int op) { return op == kSaidaTransf || op == kBaixa || op == kBaixaEncargo || op == kEncargoTransferido; }

using detail::Centavos;
using detail::TCadastro;
using detail::TDataSetSQL;

// One block (value or charges) of one code and establishment.
struct TBloco {
    // Signed balance in cents of every entry dated before the start date, with the operations
    // chosen by Redutora subtracted.
    std::int64_t anterior = 0;
    // The same earlier balance split by account, read only when per-account rows are requested.
    std::map<int, std::int64_t> anteriorPorConta;
    std::map<std::pair<double, int>, std::int64_t> movimentos;                // (date, operation)
    std::map<std::tuple<double, int, int>, std::int64_t> movimentosPorConta;  // (date, operation, account)
};

// One ledger group per (code, establishment). blocos is indexed by origem, kOrigemValor for the
// items' value and kOrigemEncargo for their charges, and both blocks are printed even when one got
// no entries.
struct TGrupo {
    TBloco blocos[2];
};

}  // namespace

TRazaoBem::TRazaoBem(TTipoRazaoBem tipo) : tipo_(tipo), razao_(AddComponent("cdsRazao")) {
    for (const char* p : {"pDataInicial", "pDataFinal", "pParamTabela", "pTipoEncargo", "pCodigoEmpresa",
                          "pCodigoEstab", "pRelacionarConta"})
        Params().Add(p);
    // CreateDataSet must follow these definitions and come before the FieldByName call below,
    // which looks up the created fields.
    auto& d = razao_.FieldDefs();
    d.Add("Origem", korm::TFieldType::ftInteger);
    d.Add("Operacao", korm::TFieldType::ftInteger);
    d.Add("TipoRegistro", korm::TFieldType::ftInteger);
    d.Add("CodigoLocal", korm::TFieldType::ftInteger);
    d.Add("DescrLocal", korm::TFieldType::ftString, 50);
    d.Add("CodigoEstab", korm::TFieldType::ftInteger);
    d.Add("ApelidoEstab", korm::TFieldType::ftString, 20);
    d.Add("Data", korm::TFieldType::ftDate);
    d.Add("Valor", korm::TFieldType::ftFloat);
    d.Add("ContaCtb", korm::TFieldType::ftInteger);
    d.Add("DescrConta", korm::TFieldType::ftString, 50);
    razao_.CreateDataSet();
    // Attaches the "text=number" list to the Operacao field so each stored operation number can be
    // shown with its text.
    rtl::TStringList& valores = korm::PegarDefinicao(razao_.FieldByName("Operacao")).Valores;
    for (const char* linha : kOperacoes) valores.Add(linha);
}

void TRazaoBem::ExecutarConsulta() {
    const TFonte& f = Fonte(tipo_);
    const rtl::TDateTime inicio = Params().ParamByName("pDataInicial").GetAsDate();
    const rtl::TDateTime fim = Params().ParamByName("pDataFinal").GetAsDate();
    const int empresa = static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger());
    const std::string textoEstab = rtl::Trim(Params().ParamByName("pCodigoEstab").GetAsString());
    const bool todosEstab = textoEstab.empty();
    const int estab = todosEstab ? 0 : rtl::StrToInt(textoEstab);
    // An empty or zero pTipoEncargo selects the fiscal basis (TIPODEPRECIACAO = 1), and anything
    // else selects the other types. Configuration is 2 only for "2" and 1 otherwise: "2" gives
    // non-fiscal with cfg 2, while "" gives fiscal with cfg 1, which only the charges query binds.
    const std::string textoBase = rtl::Trim(Params().ParamByName("pTipoEncargo").GetAsString());
    const int base = textoBase.empty() ? 0 : rtl::StrToInt(textoBase);
    const bool fiscal = base == 0;
    const int configuracao = base == 2 ? 2 : 1;
    // Per-account rows are only offered when the group code is not itself the account, so ContaCtb
    // ledgers ignore pRelacionarConta; any text other than "1" leaves them off.
    const bool relacionar =
        tipo_ != TTipoRazaoBem::ContaCtb && rtl::Trim(Params().ParamByName("pRelacionarConta").GetAsString()) == "1";
    const std::string codigos = rtl::Trim(Params().ParamByName("pParamTabela").GetAsString());
    // Only numbers parsed out of the text reach the SQL.
    const std::string filtroCodigo = korm::FilterInterval({std::string("CC.") + f.codigo}, codigos, {1}, true, 1);
    // An empty establishment parameter means all establishments, and then :estab is neither in the
    // SQL nor bound.
    const std::string filtroEstab = todosEstab ? std::string() : std::string(" and CC.CODIGOESTAB = :estab");

    std::map<std::pair<int, int>, TGrupo> grupos;  // (code, establishment)
    auto Lancar = [&](int codigo, int codEstab, int origem, int op, rtl::TDateTime data, std::int64_t valor,
                      int conta) {
        // grupos[] creates the group with both blocks zeroed on first use, so every code touched
        // by either query gets rows for value and charges alike.
        TBloco& b = grupos[{codigo, codEstab}].blocos[origem];
        // Entries before the start date fold into the opening balance with their sign applied;
        // later ones stay positive, per date and operation. Example: a 1000.00 acquisition and a
        // 200.00 write-off, both before the start, leave anterior at 80000 cents.
        if (data < inicio) {
            const std::int64_t v = Redutora(op) ? -valor : valor;
            b.anterior += v;
            b.anteriorPorConta[conta] += v;
        } else {
            // Amounts with the same date serial and operation add up into one movement row, and
            // the map orders those rows by date, then by operation number.
            b.movimentos[{data.serial, op}] += valor;
            b.movimentosPorConta[{data.serial, op, conta}] += valor;
        }
    };

    // Allocations: the value enters at the first day (an acquisition, or a transfer when the
    // allocation continues another) and leaves at the last (a write-off when the allocation has
    // one, else a transfer). Under the fiscal basis the value is the allocation's own; under the
    // others the item's corporate value of its first configuration of that basis.
    {
        // As the balances of asset accounts take it: an item without a configuration of the
        // basis adds nothing, under the fiscal basis too.
        const std::string valor =
            fiscal ? std::string(
                         "case when exists (select 1 from PATCFGBEM CF where CF.CODIGOBEM = CC.CODIGOBEM and "
                         "CF.TIPODEPRECIACAO = 1 and CF.TIPOCONFIGURACAO = 1) then COALESCE(CC.VALOR, 0) else 0 end")
                   : std::string(
                         "COALESCE((select CF.VALORSOCIETARIO from PATCFGBEM CF where CF.CODIGOBEM = "
                         "CC.CODIGOBEM and CF.TIPODEPRECIACAO <> 1 and CF.TIPOCONFIGURACAO = :cfg order by "
                         "CF.CODIGOCFGBEM limit 1), 0)");
        // DATAINICIAL <= :fim drops allocations that begin after the period; the establishment and
        // code filters are appended last.
        const std::string sql = std::string("select CC.") + f.codigo + " CODIGO, CC.CODIGOESTAB, CC.CONTACTB, " +
                                "CC.DATAINICIAL, CC.DATAFINAL, CC.CODIGOORIGEM, " + valor + " VALOR, (select " +
                                "count(*) from PATBAIXABEMCONTACONTABIL B where B.CODIGOBEMCONTACONTABIL = " +
                                "CC.CODIGOBEMCONTACONTABIL) BAIXAS from PATBEMCONTACONTABIL CC where " +
                                "CC.CODIGOEMPRESA = :emp and CC.DATAINICIAL <= :fim and CC." + f.codigo +
                                " is not null" + filtroEstab + filtroCodigo;
        // Values follow the order in which their placeholders appear in the SQL. On the non-fiscal
        // basis :cfg sits in the select list and so comes first, and it is absent otherwise; then
        // come :emp, :fim and, when filtering, :estab.
        rtl::VariantArray valores;
        if (!fiscal) valores.push_back(configuracao);
        valores.push_back(empresa);
        valores.push_back(fim);
        if (!todosEstab) valores.push_back(estab);
        TDataSetSQL q;
        q.ds = korm::ExecutarSQL(sql, valores, true, false, -1, "", Connection(), true);
        korm::TnClientDataSet& d = *q.ds;
        korm::TField &fCodigo = d.FieldByName("CODIGO"), &fEstab = d.FieldByName("CODIGOESTAB"),
                     &fConta = d.FieldByName("CONTACTB"), &fValor = d.FieldByName("VALOR"),
                     &fOrigem = d.FieldByName("CODIGOORIGEM"), &fInicial = d.FieldByName("DATAINICIAL"),
                     &fFinal = d.FieldByName("DATAFINAL"), &fBaixas = d.FieldByName("BAIXAS");
        for (d.First(); !d.Eof(); d.Next()) {
            const int codigo = fCodigo.AsInteger();
            const int codEstab = fEstab.AsInteger();
            const int conta = fConta.AsInteger();
            // Centavos turns the float value into integer cents so sums over many rows don't
            // drift; Linha divides by 100 again on output.
            const std::int64_t v = Centavos(fValor.AsFloat());
            Lancar(codigo, codEstab, kOrigemValor, fOrigem.IsNull() ? kAquisicao : kEntradaTransf,
                   fInicial.AsDateTime(), v, conta);
            // An allocation only leaves within the ledger if its last day is set and not after the
            // end date, and it leaves with the same amount it entered with. One that opened and
            // closed before the start therefore nets to zero in the opening balance.
            if (!fFinal.IsNull() && fFinal.AsDateTime() <= fim)
                Lancar(codigo, codEstab, kOrigemValor, fBaixas.AsInteger() > 0 ? kBaixa : kSaidaTransf,
                       fFinal.AsDateTime(), v, conta);
        }
    }
    // Charges of the basis, at the last day of their row.
    {
        // For account ledgers the charge's own CONTACTB is the group code, so no join to the
        // allocation is needed. Other types take the code from the charge's allocation and drop
        // charges whose allocation has no code.
        const bool porConta = tipo_ == TTipoRazaoBem::ContaCtb;
        const std::string colCodigo = porConta ? std::string("E.CONTACTB") : std::string("CC.") + f.codigo;
        const std::string sql = "select " + colCodigo +
                                " CODIGO, E.CODIGOESTAB, E.CONTACTB, E.TIPOENCARGO, E.DATAFINAL, E.VALOR from " +
                                "PATENCCONTACONTABIL E join PATBEM P on P.CODIGOBEM = E.CODIGOBEM" +
                                (porConta ? std::string()
                                          : std::string(" join PATBEMCONTACONTABIL CC on CC.CODIGOBEMCONTACONTABIL = "
                                                        "E.CODIGOBEMCONTACONTABIL")) +
                                " where P.CODIGOEMPRESA = :emp and E.DATAFINAL <= :fim and E.TIPODEPRECIACAO " +
                                (fiscal ? "=" : "<>") + " 1 and E.TIPOCONFIGURACAO = :cfg" +
                                (todosEstab ? std::string() : std::string(" and E.CODIGOESTAB = :estab")) +
                                (porConta ? korm::FilterInterval({"E.CONTACTB"}, codigos, {1}, true, 1)
                                          : filtroCodigo + " and CC." + f.codigo + " is not null");
        // Placeholder order here is :emp, :fim, :cfg, then :estab when filtering by establishment.
        rtl::VariantArray valores{empresa, fim, configuracao};
        if (!todosEstab) valores.push_back(estab);
        TDataSetSQL q;
        q.ds = korm::ExecutarSQL(sql, valores, true, false, -1, "", Connection(), true);
        korm::TnClientDataSet& d = *q.ds;
        korm::TField &fCodigo = d.FieldByName("CODIGO"), &fEstab = d.FieldByName("CODIGOESTAB"),
                     &fConta = d.FieldByName("CONTACTB"), &fTipo = d.FieldByName("TIPOENCARGO"),
                     &fFinal = d.FieldByName("DATAFINAL"), &fValor = d.FieldByName("VALOR");
        for (d.First(); !d.Eof(); d.Next()) {
            // Maps the TIPOENCARGO codes to ledger operations; any code not listed counts as an
            // ordinary charge.
            int op = kEncargo;
            switch (fTipo.AsInteger()) {
            case 5: op = kEncargoRecebido; break;
            case 6: op = kEncargoAnterior; break;
            case 4: op = kEncargoTransferido; break;
            case 2:
            case 3:
            case 7: op = kBaixaEncargo; break;
            default: op = kEncargo; break;
            }
            // Each charge is dated at its row's last day and goes into the charges block.
            Lancar(fCodigo.AsInteger(), fEstab.AsInteger(), kOrigemEncargo, op, fFinal.AsDateTime(),
                   Centavos(fValor.AsFloat()), fConta.AsInteger());
        }
    }

    // cadastro holds a classification (first) and a description (second) per code of the ledger
    // type; contas holds the same for accounts and gives the per-account row descriptions.
    TCadastro cadastro, contas;
    std::map<int, std::string> apelidos;
    {
        detail::LerCadastro(f.cadastro, empresa, Connection(), cadastro);
        detail::LerCadastro(Fonte(TTipoRazaoBem::ContaCtb).cadastro, empresa, Connection(), contas);
        TDataSetSQL q;
        q.ds = korm::ExecutarSQL("select CODIGOESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :emp", {empresa},
                                 true, false, -1, "", Connection(), true);
        // An establishment absent from this query gets an empty nickname, since Linha reads
        // apelidos through operator[].
        for (q.ds->First(); !q.ds->Eof(); q.ds->Next())
            apelidos[q.ds->Fields(0).AsInteger()] = q.ds->Fields(1).AsString();
    }

    // Groups in the order of their classification, code and establishment.
    std::map<std::tuple<std::string, int, int>, const TGrupo*> ordem;
    // Classification leads the key so groups follow the catalog's ordering, and code and
    // establishment break ties. The pointers into grupos stay valid because grupos is not changed
    // after this point.
    for (const auto& [chave, grupo] : grupos) ordem[{cadastro[chave.first].first, chave.first, chave.second}] = &grupo;

    // Clears rows left by an earlier run before appending.
    razao_.EmptyDataSet();
    korm::TField &fOrigem = razao_.FieldByName("Origem"), &fOperacao = razao_.FieldByName("Operacao"),
                 &fRegistro = razao_.FieldByName("TipoRegistro"), &fCodigo = razao_.FieldByName("CodigoLocal"),
                 &fDescr = razao_.FieldByName("DescrLocal"), &fEstab = razao_.FieldByName("CodigoEstab"),
                 &fApelido = razao_.FieldByName("ApelidoEstab"), &fData = razao_.FieldByName("Data"),
                 &fValor = razao_.FieldByName("Valor"), &fConta = razao_.FieldByName("ContaCtb"),
                 &fDescrConta = razao_.FieldByName("DescrConta");
    // Writes one output row. A conta of 0 marks a row without an account, and then the account
    // columns are not set.
    auto Linha = [&](int codigo, int codEstab, int origem, int op, int registro, double data, std::int64_t valor,
                     int conta) {
        razao_.Append();
        fOrigem.SetAsInteger(origem);
        fOperacao.SetAsInteger(op);
        fRegistro.SetAsInteger(registro);
        fCodigo.SetAsInteger(codigo);
        fDescr.SetAsString(cadastro[codigo].second);
        fEstab.SetAsInteger(codEstab);
        fApelido.SetAsString(apelidos[codEstab]);
        fData.SetAsDateTime(rtl::TDateTime(data));
        fValor.SetAsFloat(static_cast<double>(valor) / 100.0);
        if (conta != 0) {
            fConta.SetAsInteger(conta);
            fDescrConta.SetAsString(contas[conta].second);
        }
        razao_.Post();
    };
    for (const auto& [chave, grupo] : ordem) {
        const int codigo = std::get<1>(chave), codEstab = std::get<2>(chave);
        for (int origem : {kOrigemValor, kOrigemEncargo}) {
            const TBloco& b = grupo->blocos[origem];
            // The closing balance starts from the opening one and applies each movement with its
            // Redutora sign. Example: opening 100000, an acquisition of 50000 and a write-off of
            // 20000 give 130000, shown as 1300.00.
            std::int64_t saldo = b.anterior;
            // The opening row is dated at the start date and carries no account.
            Linha(codigo, codEstab, origem, kSaldoAnterior, kRegistroSaldo, inicio.serial, b.anterior, 0);
            if (relacionar)
                for (const auto& [conta, v] : b.anteriorPorConta)
                    Linha(codigo, codEstab, origem, kSaldoAnterior, kRegistroConta, inicio.serial, v, conta);
            for (const auto& [m, v] : b.movimentos) {
                Linha(codigo, codEstab, origem, m.second, kRegistroMovimento, m.first, v, 0);
                saldo += Redutora(m.second) ? -v : v;
                // movimentosPorConta sorts by date, then operation, then account, so this
                // movement's breakdown is the run that starts at lower_bound and ends where the
                // date or operation changes.
                if (relacionar)
                    for (auto it = b.movimentosPorConta.lower_bound({m.first, m.second, 0});
                         it != b.movimentosPorConta.end() && std::get<0>(it->first) == m.first &&
                         std::get<1>(it->first) == m.second;
                         ++it)
                        Linha(codigo, codEstab, origem, m.second, kRegistroConta, m.first, it->second,
                              std::get<2>(it->first));
            }
            // The closing row is dated at the end date.
            Linha(codigo, codEstab, origem, kSaldoAtual, kRegistroSaldo, fim.serial, saldo, 0);
        }
    }
    // Leaves the cursor on the first row for the caller.
    razao_.First();
}

}  // namespace vael::suite
