// The service interfaces as the reports call them. The operations themselves come with the
// reports that use them; here the signatures are pinned (a change that would break a caller
// fails this build) and the shared pieces that already have behaviour are exercised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "suite/IDACON.h"
#include "suite/IDACONCredito.h"
#include "suite/IItemPlano.h"
#include "suite/IList.h"
#include "suite/IPlano.h"
#include "suite/TMapEncargoComparativo.h"
#include "suite/TPlanoServicos.h"
#include "suite/TVaelServicos.h"
#include "suite/TVaelServicosDACON.h"
#include "suite/TVaelServicosEncargo.h"

namespace {

using namespace vael::suite;
using korm::TnClientDataSet;
using rtl::TDateTime;
using S = const std::string&;

// The exact function-pointer types pin these as static members and fix their parameter count,
// types and return type. Any change breaks this build, not a caller's. S stands for const
// std::string&.
static_assert(std::is_same_v<decltype(&TVaelServicos::ListaEncargosContabeisPeriodo),
                             TnClientDataSet* (*)(TDateTime, S, S, S, int, int)>);
static_assert(std::is_same_v<decltype(&TVaelServicos::ListaEncargosCentrosPeriodo),
                             TnClientDataSet* (*)(TDateTime, S, S, S, int, int, bool)>);
static_assert(std::is_same_v<decltype(&TVaelServicos::ListaEncargosLocaisPeriodo),
                             TnClientDataSet* (*)(TDateTime, S, S, S, int, int, bool)>);
// Each plan factory takes a double and hands back a shared IPlano.
static_assert(std::is_same_v<decltype(&TPlanoServicos::NovoPlanoConta), std::shared_ptr<IPlano> (*)(double)>);
static_assert(std::is_same_v<decltype(&TPlanoServicos::NovoPlanoCentroCusto), std::shared_ptr<IPlano> (*)(double)>);
static_assert(std::is_same_v<decltype(&TPlanoServicos::NovoPlanoLocalFisico), std::shared_ptr<IPlano> (*)(double)>);
static_assert(std::is_same_v<decltype(&TVaelServicosEncargo::ListarEncargosComparativos),
                             TnClientDataSet* (*)(S, S, S, TDateTime, double)>);
// Nine parameters; five of the string ones sit after the date.
static_assert(std::is_same_v<decltype(&TVaelServicosDACON::CreditosDaconPeriodo),
                             std::shared_ptr<IList<IDACONCredito>> (*)(S, S, TDateTime, S, S, S, S, S, bool)>);
// The interfaces must stay abstract, so only their implementations can be created.
static_assert(std::is_abstract_v<IPlano> && std::is_abstract_v<IItemPlano> && std::is_abstract_v<IDACON> &&
              std::is_abstract_v<IDACONCredito>);

// Drains an enumerator into a vector. Current yields something dereferenceable, since the list
// holds shared_ptr<int> elements.
std::vector<int> Percorrer(const IList<int>& lista) {
    std::vector<int> v;
    auto e = lista.GetEnumerator();
    while (e.MoveNext()) v.push_back(*e.Current());
    return v;
}

}  // namespace

// Covers the empty list, insertion order kept (7, 3, 5), and MoveNext staying false once the end
// is reached.
TEST(IList, EnumeratorWalksEveryElementOnceInOrder) {
    TList<int> lista;
    EXPECT_EQ(Percorrer(lista), std::vector<int>{});
    for (int i : {7, 3, 5}) lista.Add(std::make_shared<int>(i));
    EXPECT_EQ(Percorrer(lista), (std::vector<int>{7, 3, 5}));
    // Past the end MoveNext keeps answering false.
    auto e = lista.GetEnumerator();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
}

TEST(IList, AnIndexOutsideTheListNamesIt) {
    TList<int> lista;
    lista.Add(std::make_shared<int>(1));
    // Both −1 and 1 lie outside a one-element list, and the message must carry the index given.
    for (int i : {-1, 1}) {
        try {
            lista.Items(i);
            ADD_FAILURE() << i;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), "Índice de lista fora dos limites: " + std::to_string(i));
        }
    }
}

TEST(TMapEncargoComparativo, BindsTheThirteenColumnsByName) {
    // Column names differ in case from the members, e.g. "CHAVELANCAMENTO" against
    // ChaveLancamento, and binding must still pair them.
    const char* colunas[] = {"CHAVELANCAMENTO", "CodigoEstab",   "Descrisao",         "NumeroBem",
                             "Adicao",          "DataAquisicao", "ValorFiscal",       "ValorSocietario",
                             "ValorJusto",      "ContaContabil", "DepreciacaoFiscal", "DepreciacaoSocietaria",
                             "DepreciacaoJusta"};
    TnClientDataSet ds;
    // Every column is ftFloat, so this check is about binding by name only.
    for (const char* c : colunas) ds.FieldDefs().Add(c, korm::TFieldType::ftFloat);
    ds.CreateDataSet();
    TMapEncargoComparativo mapa;
    korm::FieldMapper::MapearFields(mapa, ds);
    korm::TField* campos[] = {
        mapa.ChaveLancamento,   mapa.CodigoEstab,           mapa.Descrisao,       mapa.NumeroBem,  mapa.Adicao,
        mapa.DataAquisicao,     mapa.ValorFiscal,           mapa.ValorSocietario, mapa.ValorJusto, mapa.ContaContabil,
        mapa.DepreciacaoFiscal, mapa.DepreciacaoSocietaria, mapa.DepreciacaoJusta};
    // Compares addresses: each member must point at the dataset's own field at the same position.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(campos[i], &ds.Fields(i)) << colunas[i];

    // A dataset without one of them fails naming it.
    TnClientDataSet faltando;
    // Leaves out only the last column, DepreciacaoJusta, and reuses the same map.
    for (int i = 0; i < 12; ++i) faltando.FieldDefs().Add(colunas[i], korm::TFieldType::ftFloat);
    faltando.CreateDataSet();
    try {
        korm::FieldMapper::MapearFields(mapa, faltando);
        ADD_FAILURE() << "sem DepreciacaoJusta";
    } catch (const rtl::EDatabaseError& e) {
        // The mapper must throw EDatabaseError, and its message has to name the missing column.
        EXPECT_NE(e.Message().find("DepreciacaoJusta"), std::string::npos) << e.Message();
    }
}
