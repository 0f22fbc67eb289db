#include "suite/TVaelDPConsultaItem.h"

#include <string>
#include <unordered_map>

#include "dataaccess/interval.h"
#include "runtime/convert.h"
#include "runtime/strings.h"
#include "suite/HistoricoAlocacao.h"

namespace vael::suite {

namespace {

// Columns both kinds give. Charges: the accumulated amount the record arrived with plus its
// monthly charges up to the end date; the period's charges alone apart.
const char* const kColunas =
    "select C.CODIGOPATRIMONIOOBJCTB, C.CODIGOESTAB, C.CONTACTB, C.NUMEROITEM, C.NUMEROADICAO, C.DATALCTOPAT,"
    " C.QUANTIDADE, C.VALORPATRIMONIO, C.VALORENCARGOACUM, C.PERCENTENCARGO,"
    " C.VALORENCARGOACUM + coalesce((select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E"
    " where E.CODIGOEMPRESA = C.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB"
    " and E.DATAINICIAL <= :pDataFinal), 0) ENCARGOS,"
    " coalesce((select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = C.CODIGOEMPRESA"
    " and E.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL between :pDataInicial and"
    " :pDataFinal), 0) VALORENCARGOPERIODO,"
    " P.CLASSIFCONTA, P.DESCRCONTA, P.TIPOCONTA, P.TAXAENCARGO, O.DESCRPATRIMONIO, O.NUMEROCHAP";

const char* const kJuncoes =
    " join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ"
    " join PLANOESPEC P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CONTACTB = C.CONTACTB"
    " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab";

// Every record dated by the end, written off or not: AoRazao decides which stay and what they hold.
std::string TextoRegistros(const std::string& filtro) {
    return std::string(kColunas) + " from PATRIMONIOOBJCTB C" + kJuncoes + " and C.DATALCTOPAT <= :pDataFinal" +
           filtro + " order by C.CODIGOPATRIMONIOOBJCTB";
}

// The records as the object ledger carries them at the end date, read through the one history of
// the ledger: a record stays while it holds value after its write-offs by then (a whole write-off
// takes it out), with its value less the written-off value, its charges less those a write-off
// carried out (a partial one carries none out) and its units less those written off.
void AoRazao(korm::TnClientDataSet& ds, korm::TConnection* conexao, int empresa, int estab, rtl::TDateTime inicial,
             rtl::TDateTime final_) {
    const auto registros = historico::Ler(conexao, TGrupoAlocacao::ContaCtb, empresa, estab, final_);
    std::unordered_map<int, const TRegistroHistorico*> porCodigo;
    for (const auto& r : registros) porCodigo[r.codigo] = &r;
    korm::TField &codigo = ds.FieldByName("CODIGOPATRIMONIOOBJCTB"), &quantidade = ds.FieldByName("QUANTIDADE"),
                 &valor = ds.FieldByName("VALORPATRIMONIO"), &encargos = ds.FieldByName("ENCARGOS");
    // The dataset is the same on every run: a filter a caller left on it would hide rows here.
    ds.SetFilter("");
    ds.SetFiltered(false);
    for (ds.First(); !ds.Eof();) {
        const auto it = porCodigo.find(codigo.AsInteger());
        if (it == porCodigo.end() || !historico::Vivo(*it->second, final_.serial)) {
            ds.Delete();
            continue;
        }
        if (!it->second->baixas.empty()) {
            const auto saldos = historico::SaldosEmVigor(*it->second, inicial.serial, final_.serial);
            std::int64_t v = 0, e = 0;
            int q = 0;
            for (const TSaldoAlocacao& s : saldos) {
                v += s.valor;
                e += s.encargos;
                q += s.quantidade;
            }
            ds.Edit();
            valor.SetAsFloat(static_cast<double>(v) / 100.0);
            encargos.SetAsFloat(static_cast<double>(e) / 100.0);
            quantidade.SetAsInteger(q);
            ds.Post();
        }
        ds.Next();
    }
    ds.First();
}

std::string TextoBaixas(const std::string& filtro) {
    return std::string(kColunas) +
           ", B.CODIGOPATRIMONIOOBJBAIXA, B.DATABAIXA, B.VALORBAIXA, B.TIPOBAIXA, B.QUANTIDADEBAIXA, B.BAIXAPARCIAL,"
           " B.SUMARIABAIXA, B.VALORRESIDUAL from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB C on"
           " C.CODIGOEMPRESA = B.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB" +
           kJuncoes + " and B.DATABAIXA between :pDataInicial and :pDataFinal" + filtro +
           " order by B.CODIGOPATRIMONIOOBJBAIXA";
}

}  // namespace

TVaelDPConsultaItem::TVaelDPConsultaItem() : resultado_(AddComponent("nClientDataSet")) {
    for (const char* nome : {"pCodigoEmpresa", "pCodigoEstab", "pItem", "pDataInicial", "pDataFinal", "pContaCtb"})
        Params().Add(nome);
}

void TVaelDPConsultaItem::ExecutarConsulta() {
    const int item = static_cast<int>(Params().Param("pItem").GetAsInteger());
    if (item != 1 && item != 2)
        throw rtl::Exception("Módulo de dados 'TVaelDPConsultaItem': pItem " + rtl::IntToStr(item) +
                             " inválido (1 registros, 2 baixas).");
    const std::int64_t empresa = Params().Param("pCodigoEmpresa").GetAsInteger();
    const std::int64_t estab = Params().Param("pCodigoEstab").GetAsInteger();
    const rtl::TDateTime inicial = Params().Param("pDataInicial").GetAsDate();
    const rtl::TDateTime final_ = Params().Param("pDataFinal").GetAsDate();
    const std::string filtro =
        korm::FilterInterval("C.CONTACTB", rtl::Trim(Params().Param("pContaCtb").GetAsString()), {1}, true, 3);

    // Both texts name their placeholders first in this order, each bound once by name.
    const rtl::VariantArray valores = {final_, inicial, static_cast<long long>(empresa), static_cast<long long>(estab)};
    Preencher(resultado_, item == 1 ? TextoRegistros(filtro) : TextoBaixas(filtro), valores);
    if (item == 1)
        AoRazao(resultado_, Connection(), static_cast<int>(empresa), static_cast<int>(estab), inicial, final_);
}

void RegistrarTVaelDPConsultaItem() {
    korm::RegisterDataModule("TVaelDPConsultaItem", [] { return std::make_unique<TVaelDPConsultaItem>(); });
}

}  // namespace vael::suite
