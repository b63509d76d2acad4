// The free texts of the schema, the only texts the data module's connection keeps as their first
// characters: each one listed is a text column of the newest schema, and on the module's own
// connection a free text longer than its column is cut while a code, an e-mail address or a
// file's name is refused whole.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "support/newest_schema.h"
#include "support/temp_folder.h"

using quirel::test::NewestSchemaDatabase;
using quirel::test::TempDrives;

namespace {

TEST(TextosLivres, EachListedFreeTextIsATextColumnOfTheNewestSchema) {
  NewestSchemaDatabase db;
  TSQLConnection c;
  db.Configure(c);
  std::set<std::string> textos;
  for (const auto& r : c.Run("select lower(concat(table_name,'.',column_name)) from information_schema.columns "
                             "where table_schema=database() and data_type in "
                             "('char','varchar','tinytext','text','mediumtext','longtext')")
                           .rows)
    textos.insert(r[0].AsString());
  ASSERT_FALSE(esquema::TextosLivres().empty());
  for (const std::string& t : esquema::TextosLivres()) EXPECT_TRUE(textos.count(LowerCase(t))) << t;
}

TEST(TextosLivres, TheDataModulesConnectionCutsAFreeTextAndRefusesAnyOtherTextWhole) {
  TempDrives drives;
  NewestSchemaDatabase db;
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  const std::string nome(120, 'N'), arquivo = std::string(200, 'A') + ".xml";
  struct Caso {
    std::string sentenca;
    std::string consulta;   // what the row keeps
    std::string guardado;   // "" when refused
    std::string recusa;
  } casos[] = {
      // a supplier's 120-letter name in the person's 100
      {"insert into cdpes000 set PesCod=1, PesNom='" + nome + "'", "select PesNom from cdpes000 where PesCod=1",
       nome.substr(0, 100), ""},
      // a file's name, whole up to a file name's length
      {"insert into cdent00x set EntFil=1, EntIde=1, EntArq='" + arquivo + "'",
       "select EntArq from cdent00x where EntIde=1", arquivo, ""},
      {"insert into cdentnfe set EntNotArq='x" + arquivo + "'", "select EntNotArq from cdentnfe", "x" + arquivo, ""},
      // codes, numbers, e-mail addresses and a file's name beyond its column
      {"insert into cdent00do set EntFil=1, EntIde=2, EntIte=1, EntNCM='1905310099'", "", "",
       "O texto informado é longo demais para o campo EntNCM; nada foi gravado."},
      {"insert into cdent00d set EntIde=2, EntIte=1, EntCFOP='61020'", "", "",
       "O texto informado é longo demais para o campo EntCFOP; nada foi gravado."},
      {"insert into cdent000 set EntIde=2, EntPrtAut='1352400000000011234567890'", "", "",
       "O texto informado é longo demais para o campo EntPrtAut; nada foi gravado."},
      {"insert into cdpes000 set PesCod=2, PesNom='ANA', PesCPFJ='112223330001811122233'", "", "",
       "O texto informado é longo demais para o campo PesCPFJ; nada foi gravado."},
      {"insert into cdfor000 set ForCod=2, ForVndEma='" + std::string(90, 'v') + "@distribuidora.com.br'", "", "",
       "O texto informado é longo demais para o campo ForVndEma; nada foi gravado."},
      {"insert into cdent00x set EntFil=1, EntIde=3, EntArq='" + std::string(252, 'A') + ".xml'", "", "",
       "O texto informado é longo demais para o campo EntArq; nada foi gravado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentenca);
    std::string recusa;
    try {
      dm.dbQUIREL.ExecuteDirect(c.sentenca);
    } catch (const EDatabaseError& e) {
      recusa = e.Message();
    }
    EXPECT_EQ(recusa, c.recusa);
    if (!c.consulta.empty()) {
      EXPECT_EQ(db.Scalar(c.consulta), c.guardado);
    }
  }
}

}  // namespace
