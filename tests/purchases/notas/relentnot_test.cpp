// The entry notes report as the fiscal office uses it: a period's list, the XML exports (the
// archived bytes as stored), the movement date, the deletion of the supplier-item rows, the
// reprocessing (one transaction per entry, what it keeps and says) and the two follow-ups.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/pessoa/upessoa.h"
#include "platform/os/os.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/notas/reprocessa.h"
#include "purchases/notas/urelentnot.h"
#include "purchases/support/tela_compras.h"
#include "support/drop_proxy.h"
#include "support/nomes_hostis.h"
#include "support/outra_estacao.h"

using quirel::test::DropProxy;
using quirel::test::ItemCompra;
using quirel::test::NFeCompra;
using quirel::test::TelaCompras;

namespace {

const char* const kIcms40 = "<ICMS40><orig>0</orig><CST>40</CST></ICMS40>";
const char* const kIcms60 =
    "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet></ICMS60>";

class RelEntNot : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST D''OESTE','11222333000181'),"
         "(8,'JOAO DA SILVA','12345678909')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForRaz,ForCRT) values (3,7,'DIST D''OESTE','3'),(4,8,'JOAO','3')");
    Produto(10, "7891000100103", "UN", 3.00, 30, 1, "22021000");
    Produto(11, "7891000100110", "UN", 5.00, 30, 2, "22021000");
  }

  // Imports the document as the entry form does, on 11/03/2024, processed or not, from a file of
  // that name ("nota<nNF>-nfe.xml" by default).
  int Importa(const NFeCompra& n, bool processada = true, const std::string& bytes = "", const std::string& nome = "") {
    const std::string arq = pasta / (nome.empty() ? "nota" + std::to_string(n.nNF) + "-nfe.xml" : nome);
    SaveFile(arq, bytes.empty() ? n.Xml() : bytes);
    TPessoa fornec;
    const int ide = ImportaEntrada(arq, 1, 0, fornec);
    const std::string id = std::to_string(ide);
    Exec("update cdent000 set EntDat='2024-03-11' where EntIde=" + id);
    if (processada) {
      Exec("update cdent000 set EntPrc='S' where EntIde=" + id);
      Exec("update cdent00d set EntPrc='S' where EntIde=" + id);
    }
    return ide;
  }

  // Entry `ide`'s archived note addressed to none of the shop's branches (as in an archive from
  // before the branches' CNPJs were set): only such an imported entry still moves to another
  // branch, one addressed to its branch stays there.
  void NotaSemFilial(int ide) {
    Exec("update cdent00x set EntXml=replace(EntXml,'<dest><CNPJ>99888777000166<','<dest><CNPJ>12345678000195<') "
         "where EntIde=" + std::to_string(ide));
  }

  // Opens the screen on March 2024 with the list shown.
  void Abre(const std::function<void(TFRelEntNot&)>& roteiro) {
    TelaCompras::Abre<TFRelEntNot>(FRelEntNot, {}, [&](TFRelEntNot& f) {
      EXPECT_EQ(drv.Focused(), &f.edtIni);
      f.edtIni.SetDate(EncodeDate(2024, 3, 1));
      f.edtFim.SetDate(EncodeDate(2024, 3, 31));
      drv.Click(f.cmdLstNot);
      roteiro(f);
      if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    });
  }

  // Reprocesses the listed entries and returns the closing summary.
  std::string Reprocessa(TFRelEntNot& f) {
    drv.Answer(mrYes);
    drv.Click(f.cmdRepr);
    return drv.LastMessage();
  }

  // An entry's items apart from their CFOP and CST, which are all the reprocessing may change.
  std::vector<std::string> Itens(int ide) {
    return Linhas("select EntIte,EntCod,EntQtd,EntUnd,EntEmb,EntPrc,EntCst,EntCstVnd,EntTot,EntTotEmb,EntVndEfe,"
                  "EntSigCad,EntSigVnd,EntIPI,EntIpiVal,EntFrt,EntOut,EntDes,EntIcmST,EntBasICM,EntAlq,EntICM,EntTipEnt "
                  "from cdent00d where EntIde=" + std::to_string(ide) + " order by EntIte");
  }
  std::vector<std::string> Codigos(int ide) {
    return Linhas("select EntIte,EntCFOP,EntIcmCST from cdent00d where EntIde=" + std::to_string(ide) +
                  " order by EntIte");
  }
  std::vector<std::string> Acumuladores(int ide) {
    return Linhas("select IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmBasST,IcmValST,IcmIpi from cdicm001 where "
                  "IcmIde=" + std::to_string(ide) + " order by IcmCST,IcmCFOP");
  }
  static int Ocorrencias(const std::string& texto, const std::string& s) {
    int n = 0;
    for (size_t p = texto.find(s); p != std::string::npos; p = texto.find(s, p + 1)) ++n;
    return n;
  }
};

TEST_F(RelEntNot, TheListCountsAndTotalsAndEveryExportWritesTheArchivedBytesAsStored) {
  NFeCompra n;
  // line breaks and accents as the supplier sent them
  std::string bytes = n.Xml();
  bytes.insert(bytes.find("?>") + 2, "\r\n");
  bytes.insert(bytes.find("<NFe "), "\r\n");
  const int ide = Importa(n, true, bytes);
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntPrc,EntDat,EntTot) values "
       "(900,1,3,7,77,'M','S','2024-03-12',30.5),(901,1,3,7,78,'M','N','2024-03-12',1000)");
  const std::string dir = pasta / "sped";
  ForceDirectories(dir);
  Abre([&](TFRelEntNot& f) {
    // an empty period hides the export
    f.edtIni.SetDate(EncodeDate(2024, 4, 1));
    f.edtFim.SetDate(EncodeDate(2024, 4, 30));
    drv.Click(f.cmdLstNot);
    EXPECT_EQ(f.labNot.Caption + " " + f.labTot.Caption, "0 0,00");
    EXPECT_FALSE(f.cmdExpNot.Visible());
    EXPECT_FALSE(f.edtDir.Visible());
    // the processed entries of March: the imported one and the one typed by hand
    f.edtIni.SetDate(EncodeDate(2024, 3, 1));
    f.edtFim.SetDate(EncodeDate(2024, 3, 31));
    drv.Click(f.cmdLstNot);
    EXPECT_EQ(drv.Focused(), &f.dbg);
    EXPECT_EQ(f.labNot.Caption + " " + f.labTot.Caption, "2 150,50");
    EXPECT_EQ(f.cds.FieldByName("ForRaz").AsString(), "DISTRIBUIDORA D'OESTE LTDA");
    ASSERT_TRUE(f.cmdExpNot.Visible());
    drv.Click(f.cmdExpNot);
    EXPECT_EQ(drv.LastMessage(), "Diretório para exportação ainda não definido !!!");
    f.edtDir.SetText(dir);
    drv.Click(f.cmdExpNot);
    // one file, the entry without an archive has none
    std::vector<std::string> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(dir)) arquivos.push_back(e.path().filename().string());
    EXPECT_EQ(arquivos, (std::vector<std::string>{"nota1234-nfe.xml"}));
    EXPECT_EQ(LoadFile(dir + "/nota1234-nfe.xml"), bytes);
    // one entry's XML under a chosen name
    ASSERT_TRUE(f.cds.Locate("EntIde", {Variant(int64_t(ide))}));
    drv.AnswerFile(pasta / "escolhido.xml");
    ASSERT_TRUE(drv.Popup(f.dbg, "memExpXML"));
    EXPECT_EQ(LoadFile(pasta / "escolhido.xml"), bytes);
    // its DANFE, from a work file that goes afterwards
    ASSERT_TRUE(drv.Popup(f.dbg, "memExiDNF"));
    ASSERT_EQ(previews, 1);
    EXPECT_NE(TextoPDF(ultimoPdf).find("DANFE"), std::string::npos);
    EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\quirel\\tmp\\" + FormatFloat("000000", ide) + "-001234.xml")));
    // every entry
    f.cmbPrc.SetItemIndex(0);
    drv.Click(f.cmdLstNot);
    EXPECT_EQ(f.labNot.Caption + " " + f.labTot.Caption, "3 1.150,50");
  });
}

// The export folder typed as the installation writes its paths names the folder every other
// part of the program maps that way.
TEST_F(RelEntNot, TheExportFolderTypedInWindowsFormIsTheMappedFolder) {
  NFeCompra n;
  Importa(n);
  const std::string dir = MapPath("c:\\pelmo\\xml\\");
  ForceDirectories(dir);
  Abre([&](TFRelEntNot& f) {
    f.edtDir.SetText("C:\\Pelmo\\XML");
    drv.Click(f.cmdExpNot);
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  });
  EXPECT_EQ(LoadFile(dir + "nota1234-nfe.xml"), n.Xml());
}

// The archived file's stored name, hostile: the export for the SPED file writes it under its
// own file name inside the chosen folder (one with nothing usable left takes its key's name),
// the single export only proposes that name, the DANFE goes through a private folder that goes
// afterwards, and nothing outside is written or deleted.
TEST_F(RelEntNot, AStoredFileNameNeverLeadsOutOfTheChosenOrTheWorkFolder) {
  quirel::test::Vitima vitima;
  quirel::test::TempTmpDir tmp;
  const int ide = Importa(NFeCompra());
  const std::string dir = pasta / "sped";
  ForceDirectories(dir);
  for (const std::string& nome : vitima.Nomes()) {
    SCOPED_TRACE(nome);
    vitima.Restaura();
    std::filesystem::remove_all(dir);
    ForceDirectories(dir);
    Exec("update cdent00x set EntArq=" + QuotedStr(nome) + " where EntIde=" + std::to_string(ide));
    ASSERT_EQ(Valor("select EntArq from cdent00x where EntIde=" + std::to_string(ide)), nome);
    const std::string proprio = NomeDeArquivo(nome);
    const std::string exportado = proprio.empty() ? NFeCompra().Chave() + "-nfe.xml" : proprio;
    const int antes = previews;
    Abre([&](TFRelEntNot& f) {
      ASSERT_TRUE(f.cds.Locate("EntIde", {Variant(int64_t(ide))}));
      f.edtDir.SetText(dir);
      drv.Click(f.cmdExpNot);
      EXPECT_EQ(LoadFile(dir + "/" + exportado), NFeCompra().Xml());
      drv.AnswerFile("");
      ASSERT_TRUE(drv.Popup(f.dbg, "memExpXML"));
      EXPECT_EQ(drv.FileDialogs.back().fileName, exportado);
      ASSERT_TRUE(drv.Popup(f.dbg, "memExiDNF"));
    });
    EXPECT_EQ(previews, antes + 1) << drv.LastMessage();
    EXPECT_EQ(vitima.Alteracoes(), "");
    for (const std::string& achado : quirel::test::ArquivosChamados(drives.Path(), "vitima.xml"))
      ADD_FAILURE() << achado;
    for (const std::string& achado : quirel::test::ArquivosChamados(pasta.Path(), "vitima.xml"))
      EXPECT_EQ(achado, dir + "/vitima.xml");
    EXPECT_EQ(tmp.Sobras(), "");
  }
}

// Each listed note reaches the accountant's folder under a name of its own ending in ".xml": the
// supplier file's whole name, or its key's where that is no XML's name (one stored cut short
// before) or another note's or another file's of the folder. Nothing is written over, a period
// exported again changes nothing, and the single export proposes the same name and asks before
// it replaces a file.
TEST_F(RelEntNot, EveryExportedNoteHasANameOfItsOwnEndingInXmlAndNoFileIsWrittenOver) {
  const std::string longo = "NFE DISTRIBUIDORA D OESTE LTDA FILIAL CAMPINAS SERIE 1 NUMERO 0000";
  NFeCompra a, b, c;
  a.nNF = 123;
  b.nNF = 124;
  c.nNF = 125;
  const std::string nomeC = c.Chave() + "_v4.00-procNFe.xml";
  const int ides[] = {Importa(a, true, "", longo + "123.xml"), Importa(b, true, "", longo + "124.xml"),
                      Importa(c, true, "", nomeC)};
  EXPECT_EQ(Linhas("select EntArq from cdent00x order by EntIde"),
            (std::vector<std::string>{longo + "123.xml", longo + "124.xml", nomeC}));
  // The folder's files, each with what it holds (a note by its number, another text as it is).
  auto Pasta = [&](const std::string& dir) {
    std::map<std::string, std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string x = LoadFile(e.path().string());
      std::string quem = x;
      for (const NFeCompra* n : {&a, &b, &c})
        if (x == n->Xml()) quem = "nota " + std::to_string(n->nNF);
      r[e.path().filename().string()] = quem;
    }
    return r;
  };
  using Arquivos = std::map<std::string, std::string>;
  auto Exporta = [&](const std::string& dir, const std::string& mensagem = "") {
    Abre([&](TFRelEntNot& f) {
      f.edtDir.SetText(dir);
      const std::size_t antes = drv.Dialogs.size();
      drv.Click(f.cmdExpNot);
      EXPECT_EQ(drv.Dialogs.size() == antes ? "" : drv.LastMessage(), mensagem);
    });
  };
  const std::string inteiros = pasta / "inteiros";
  ForceDirectories(inteiros);
  Exporta(inteiros);
  EXPECT_EQ(Pasta(inteiros),
            (Arquivos{{longo + "123.xml", "nota 123"}, {longo + "124.xml", "nota 124"}, {nomeC, "nota 125"}}));

  // names an older version stored cut at 60 characters: each note under its key
  Exec("update cdent00x set EntArq=left(EntArq,60)");
  const std::string cortados = pasta / "cortados";
  ForceDirectories(cortados);
  Exporta(cortados);
  EXPECT_EQ(Pasta(cortados), (Arquivos{{a.Chave() + "-nfe.xml", "nota 123"},
                                       {b.Chave() + "-nfe.xml", "nota 124"},
                                       {c.Chave() + "-nfe.xml", "nota 125"}}));
  Abre([&](TFRelEntNot& f) {
    ASSERT_TRUE(f.cds.Locate("EntIde", {Variant(int64_t(ides[2]))}));
    drv.AnswerFile("");
    ASSERT_TRUE(drv.Popup(f.dbg, "memExpXML"));
    EXPECT_EQ(drv.FileDialogs.back().fileName, c.Chave() + "-nfe.xml");
    EXPECT_TRUE(drv.FileDialogs.back().overwritePrompt);
  });

  // two notes under one name, and a file of another document at the third's: none written over
  Exec("update cdent00x set EntArq='nfe.xml' where EntIde in (" + std::to_string(ides[0]) + "," +
       std::to_string(ides[1]) + ")");
  Exec("update cdent00x set EntArq='outra.xml' where EntIde=" + std::to_string(ides[2]));
  const std::string ocupada = pasta / "ocupada";
  ForceDirectories(ocupada);
  SaveFile(ocupada + "/outra.xml", "de outra nota");
  const Arquivos esperados{{"nfe.xml", "nota 123"},
                           {b.Chave() + "-nfe.xml", "nota 124"},
                           {"outra.xml", "de outra nota"},
                           {c.Chave() + "-nfe.xml", "nota 125"}};
  Exporta(ocupada);
  EXPECT_EQ(Pasta(ocupada), esperados);
  Exporta(ocupada);   // again: the same files, nothing to say
  EXPECT_EQ(Pasta(ocupada), esperados);
  // both of a note's names taken by other files: it is named, and nothing is replaced
  SaveFile(ocupada + "/" + c.Chave() + "-nfe.xml", "de mais outra");
  Exporta(ocupada, "Os arquivos abaixo não puderam ser gravados em " + ocupada +
                       " :\r\noutra.xml (a pasta já tem outro arquivo com este nome)");
  EXPECT_EQ(LoadFile(ocupada + "/outra.xml"), "de outra nota");
  EXPECT_EQ(LoadFile(ocupada + "/" + c.Chave() + "-nfe.xml"), "de mais outra");
}

// Supplier files' names up to the file system's limit of 255 bytes, 4-byte letters among them,
// reach the accountant's folder each under its own name, and under its key's where the folder
// does not take it: a name of more bytes than a name may have, or one its folder's path leaves
// no room for. Every note is written, with nothing to say, and no work file stays behind. The
// single export does the same, and says where the note went.
TEST_F(RelEntNot, NotesWhoseNamesReachTheFileSystemsLimitAreAllExported) {
  // A supplier file's name of `bytes` bytes ending in ".xml", most of it "𝄞".
  auto Nome = [](int nNF, size_t bytes) {
    std::string s = "NFe " + std::to_string(nNF) + " ";
    while (s.size() + 4 + 4 <= bytes) s += "\xF0\x9D\x84\x9E";
    while (s.size() + 4 < bytes) s += "o";
    return s + ".xml";
  };
  const size_t tamanhos[] = {240, 245, 246, 249, 250, 253, 254, 255, 300};
  std::vector<NFeCompra> notas;
  std::vector<std::string> nomes;
  std::vector<int> ides;
  for (size_t i = 0; i < std::size(tamanhos); ++i) {
    NFeCompra n;
    n.nNF = 300 + static_cast<int>(i);
    ides.push_back(Importa(n));
    nomes.push_back(Nome(n.nNF, tamanhos[i]));
    ASSERT_EQ(nomes.back().size(), tamanhos[i]);
    Exec("update cdent00x set EntArq=" + QuotedStr(nomes.back()) + " where EntIde=" + std::to_string(ides.back()));
    notas.push_back(n);
  }
  EXPECT_EQ(Linhas("select EntArq from cdent00x order by EntIde"), nomes);   // kept whole
  using Arquivos = std::map<std::string, std::string>;
  // The folder's files, each with the note it holds.
  auto Pasta = [&](const std::string& dir) {
    Arquivos r;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      std::string quem = "outro";
      for (const NFeCompra& n : notas)
        if (LoadFile(e.path().string()) == n.Xml()) quem = "nota " + std::to_string(n.nNF);
      r[e.path().filename().string()] = quem;
    }
    return r;
  };
  // What a folder whose path leaves `cabe` bytes for a name holds after the export.
  auto Esperados = [&](size_t cabe) {
    Arquivos r;
    for (size_t i = 0; i < notas.size(); ++i)
      r[nomes[i].size() <= std::min<size_t>(cabe, 255) ? nomes[i] : notas[i].Chave() + "-nfe.xml"] =
          "nota " + std::to_string(notas[i].nNF);
    return r;
  };
  auto Exporta = [&](const std::string& dir) {
    Abre([&](TFRelEntNot& f) {
      f.edtDir.SetText(dir);
      const std::size_t antes = drv.Dialogs.size();
      drv.Click(f.cmdExpNot);
      EXPECT_EQ(drv.Dialogs.size() == antes ? "" : drv.LastMessage(), "");
    });
  };
  const std::string rasa = pasta / "rasa";
  ForceDirectories(rasa);
  Exporta(rasa);
  EXPECT_EQ(Pasta(rasa), Esperados(255));
  Exporta(rasa);   // again: the same files
  EXPECT_EQ(Pasta(rasa), Esperados(255));

  // a folder whose path leaves 249 bytes for a name (with its slash, 4095 in all)
  std::string funda = pasta / "funda";
  while (funda.size() + 201 <= 3845) funda += "/" + std::string(200, 'd');
  funda += "/" + std::string(3845 - funda.size() - 1, 'e');
  ASSERT_EQ(funda.size(), 3845u);
  ForceDirectories(funda);
  Exporta(funda);
  EXPECT_EQ(Pasta(funda), Esperados(249));

  // the single export: a whole name of 255 bytes, and one the folder refuses
  const std::string unica = pasta / "unica";
  ForceDirectories(unica);
  Abre([&](TFRelEntNot& f) {
    ASSERT_TRUE(f.cds.Locate("EntIde", {Variant(int64_t(ides[7]))}));
    const std::size_t antes = drv.Dialogs.size();
    drv.AnswerFile(unica + "/" + nomes[7]);
    ASSERT_TRUE(drv.Popup(f.dbg, "memExpXML"));
    EXPECT_EQ(drv.Dialogs.size(), antes) << drv.LastMessage();
    ASSERT_TRUE(f.cds.Locate("EntIde", {Variant(int64_t(ides[4]))}));
    drv.AnswerFile(funda + "/" + nomes[4]);
    ASSERT_TRUE(drv.Popup(f.dbg, "memExpXML"));
    EXPECT_EQ(drv.LastMessage(), "A pasta não aceita o nome " + nomes[4] + "; o XML foi gravado em " + funda + "/" +
                                     notas[4].Chave() + "-nfe.xml !!!");
  });
  EXPECT_EQ(Pasta(unica), (Arquivos{{nomes[7], "nota 307"}}));
  EXPECT_EQ(Pasta(funda), Esperados(249));
}

TEST_F(RelEntNot, TheMovementDateChangesOrIsGivenUpAndSpaceOpensTheEntry) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntPrc,EntDat,EntTot) values "
       "(900,1,3,7,77,'M','S','2024-03-12',30.5),(901,1,4,8,78,'M','S','2024-03-13',10)");
  Abre([&](TFRelEntNot& f) {
    // a letter finds the first supplier beginning with it
    drv.Type("j");
    EXPECT_EQ(f.cds.FieldByName("EntIde").AsInteger(), 901);
    ASSERT_TRUE(drv.Popup(f.dbg, "memAltDatMov"));
    EXPECT_TRUE(f.panDat.Visible());
    EXPECT_FALSE(f.dbg.Enabled());
    EXPECT_EQ(f.edtNovDat.Text(), "13/03/2024");
    drv.Key(VK_ESCAPE);   // given up: the screen stays
    EXPECT_FALSE(f.panDat.Visible());
    EXPECT_EQ(drv.Focused(), &f.dbg);
    ASSERT_TRUE(drv.Popup(f.dbg, "memAltDatMov"));
    f.edtNovDat.SetDate(EncodeDate(2024, 3, 20));
    drv.Click(f.cmdOK);
    EXPECT_FALSE(f.panDat.Visible());
    EXPECT_EQ(f.cds.FieldByName("EntDat").AsString(), "20/03/2024");
    // the entry form, as the entries list opens it
    int ide = 0, fil = 0;
    drv.OnModal("FEntEst", [&](TForm&) {
      ide = FEntEst->Ide();
      fil = FEntEst->fil;
      drv.Key(VK_ESCAPE);
      if (FEntEst->ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    });
    f.cds.First();
    drv.Focus(f.dbg);
    drv.Key(VK_SPACE);
    EXPECT_EQ(ide, 900);
    EXPECT_EQ(fil, 1);
  });
  EXPECT_EQ(Valor("select EntDat='2024-03-20' from cdent000 where EntIde=901"), "1");
}

TEST_F(RelEntNot, AfterDeletingTheSupplierRowsAReprocessedEntryRebuildsThemAndKeepsItsProcessedItems) {
  NFeCompra n;
  n.itens[0].cEAN = "7891000100103";
  ItemCompra st;
  st.cProd = "B2";
  st.CFOP = "5405";
  st.icms = kIcms60;
  ItemCompra isento;
  isento.cProd = "C3";
  isento.CFOP = "6102";
  isento.icms = kIcms40;
  n.itens.push_back(st);
  n.itens.push_back(isento);
  n.vProd = n.vNF = "360.00";
  n.dups = {{"001", "2024-04-15", "360.00"}};
  const int ide = Importa(n);
  // what the office did to the items after the import: links and prices of its own
  Exec("update cdent00d set EntCod=11,EntVndEfe=7.77 where EntIte=2");
  // the supplier is on record as Simples; the document says normal regime
  Exec("update cdfor000 set ForCRT='1' where ForCod=3");
  const auto itens = Itens(ide);
  Abre([&](TFRelEntNot& f) {
    drv.Answer(mrNo);
    ASSERT_TRUE(drv.Popup(f.dbg, "memDelOri"));
    EXPECT_EQ(drv.LastMessage(),
              "Não aconselhamos a continuação deste procedimento.\r\nEle deverá ser feito sob supervisão da PELMO "
              "Tecnologia.\r\nVamos continuar mesmo assim ?\r\n");
    EXPECT_EQ(Conta("cdent00do", "EntIde=" + std::to_string(ide)), 3);
    drv.Answer(mrYes);
    ASSERT_TRUE(drv.Popup(f.dbg, "memDelOri"));
    EXPECT_EQ(Conta("cdent00do", "EntIde=" + std::to_string(ide)), 0);
    // cancelling the reprocessing changes nothing
    drv.Answer(mrNo);
    drv.Click(f.cmdRepr);
    EXPECT_EQ(Conta("cdent00do", "EntIde=" + std::to_string(ide)), 0);
    const std::string resumo = Reprocessa(f);
    EXPECT_NE(resumo.find("Entradas reprocessadas : 1\r\nEntradas mantidas como estavam : 0"), std::string::npos)
        << resumo;
    EXPECT_FALSE(f.prbRep.Visible());
  });
  EXPECT_EQ(Conta("cdent00do", "EntIde=" + std::to_string(ide)), 3);
  EXPECT_EQ(Valor("select EntCod from cdent00do where EntIte=2 and EntIde=" + std::to_string(ide)), "B2");
  EXPECT_EQ(Itens(ide), itens);
  // the regime of the document counts at once: CST 40 of a normal supplier stays 40
  EXPECT_EQ(Codigos(ide), (std::vector<std::string>{"1|1102|00", "2|1403|60", "3|2102|40"}));
  EXPECT_EQ(Valor("select ForCRT from cdfor000 where ForCod=3"), "3");
  EXPECT_EQ(Acumuladores(ide), (std::vector<std::string>{"00|1102|18|120|120|21,6|0|0|0", "40|2102|0|120|0|0|0|0|0",
                                                          "60|1403|0|120|0|0|0|0|0"}));
}

TEST_F(RelEntNot, AnEntryThatCannotBeRedoneKeepsItsItemsAndAccumulatorsAndTheWalkGoesOn) {
  // 1234: its second item's CFOP has no conversion
  NFeCompra a;
  ItemCompra sem = a.itens[0];
  sem.cProd = "B2";
  sem.CFOP = "5404";
  a.itens.push_back(sem);
  a.vProd = a.vNF = "240.00";
  a.dups = {{"001", "2024-04-15", "240.00"}};
  const int ideA = Importa(a);
  // 1235: an archive that is no NF-e
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntPrc,EntDat,EntTot) values "
       "(900,1,3,7,1235,'X','S','2024-03-11',50)");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntTipEnt,EntCFOP,EntIcmCST,EntPrc,EntTot) values "
       "(900,1,1,10,'X','1102','00','S',50)");
  Exec("insert into cdent00x (EntIde,EntFil,EntArq,EntAut,EntXml) values (900,1,'lixo.xml','S','isto não é XML')");
  // 1236: fine; its second item was deleted from the entry and stays out
  NFeCompra c;
  c.nNF = 1236;
  c.itens.push_back(c.itens[0]);
  c.itens[1].cProd = "D4";
  c.vProd = c.vNF = "240.00";
  c.dups = {{"001", "2024-04-15", "240.00"}};
  const int ideC = Importa(c);
  Exec("delete from cdent00d where EntIte=2 and EntIde=" + std::to_string(ideC));
  for (int ide : {ideA, 900, ideC})
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1," + std::to_string(ide) +
         ",'000','9999',1,999)");
  const auto itensA = Itens(ideA), codigosA = Codigos(ideA), itensB = Itens(900), codigosB = Codigos(900);
  std::string resumo;
  Abre([&](TFRelEntNot& f) {
    ASSERT_EQ(f.labNot.Caption, "3");
    resumo = Reprocessa(f);
  });
  // kept whole: items, codes and accumulators as they were
  EXPECT_EQ(Itens(ideA), itensA);
  EXPECT_EQ(Codigos(ideA), codigosA);
  EXPECT_EQ(Acumuladores(ideA), (std::vector<std::string>{"000|9999|1|999|0|0|0|0|0"}));
  EXPECT_EQ(Itens(900), itensB);
  EXPECT_EQ(Codigos(900), codigosB);
  EXPECT_EQ(Acumuladores(900), (std::vector<std::string>{"000|9999|1|999|0|0|0|0|0"}));
  // redone from its own document
  EXPECT_EQ(Codigos(ideC), (std::vector<std::string>{"1|1102|00"}));
  EXPECT_EQ(Acumuladores(ideC), (std::vector<std::string>{"00|1102|18|120|120|21,6|0|0|0"}));
  for (const std::string& s :
       {std::string("Entradas reprocessadas : 1\r\nEntradas mantidas como estavam : 2"),
        "IDENT " + FormatFloat("000000", ideA) + " - NF 1234 - DISTRIBUIDORA D'OESTE LTDA\r\nCFOP não tratada : 5404\r\n"
            "Erro de Reprocessamento :\r\nNF   : 12345678\r\nitem : 2 - ARROZ TIPO 1 5KG",
        std::string("IDENT 000900 - NF 1235 - DISTRIBUIDORA D'OESTE LTDA\r\nO XML arquivado não pôde ser lido : ")})
    EXPECT_NE(resumo.find(s), std::string::npos) << s << "\n--\n" << resumo;
  EXPECT_EQ(resumo.find("IDENT " + FormatFloat("000000", ideC)), std::string::npos) << resumo;
}

// Reprocessing the listed entries against another workstation deleting one or moving it to
// another branch after the list was loaded: each entry is locked and read again first, so one
// deleted or moved is left alone (no supplier rows nor accumulators written for an entry that is
// gone, none in the branch it left) and the summary names it apart; one the other workstation
// reaches while the reprocessing holds it waits and gives up, and the entry is redone.
TEST_F(RelEntNot, AnEntryDeletedOrMovedAfterTheListWasLoadedIsNotReprocessedFromItsRows) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  const std::string kEmUso = "Registro em uso por outra estação";
  struct Caso {
    const char* nome;
    quirel::test::Momento quando;
    bool move;                   // moved to branch 2; else deleted
    std::string outra;           // the start of what the other workstation was told
    std::string resumo;          // the summary's counts and what it says of the entry
    std::string linhas;          // the entry's branch, supplier rows and accumulators by branch
  };
  const std::string resumoRefeita = "Entradas reprocessadas : 1\r\nEntradas mantidas como estavam : 0";
  const Caso casos[] = {
      {"excluída antes da trava", quirel::test::Momento::AntesDaTrava, false, "",
       "Entradas reprocessadas : 0\r\nEntradas mantidas como estavam : 0\r\nEntradas que mudaram em outra "
       "estação, não reprocessadas : 1\r\n\r\nIDENT @ - NF 1234 - DIST D'OESTE\r\nA entrada foi excluída em "
       "outra estação; reabra a tela.",
       "-|0|"},
      {"transferida antes da trava", quirel::test::Momento::AntesDaTrava, true, "",
       "Entradas reprocessadas : 0\r\nEntradas mantidas como estavam : 0\r\nEntradas que mudaram em outra "
       "estação, não reprocessadas : 1\r\n\r\nIDENT @ - NF 1234 - DIST D'OESTE\r\nA entrada foi transferida "
       "para a filial 2 em outra estação; reabra a tela.",
       "2|0|2:000/9999"},
      {"excluída com a trava", quirel::test::Momento::ComATrava, false, kEmUso, resumoRefeita, "1|1|1:00/1102"},
      {"transferida com a trava", quirel::test::Momento::ComATrava, true, kEmUso, resumoRefeita, "1|1|1:00/1102"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdent000");
    Exec("delete from cdent00d");
    Exec("delete from cdent00do");
    Exec("delete from cdent00x");
    Exec("delete from cdfor00p");
    Exec("delete from cdicm001");
    NFeCompra n;
    const int ide = Importa(n, false);
    const std::string id = std::to_string(ide);
    if (c.move) NotaSemFilial(ide);
    // the supplier's rows deleted by hand: a reprocessing would write them again from the XML
    Exec("delete from cdent00do where EntIde=" + id);
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1," + id + ",'000','9999',1,999)");
    TEntradaReprocesso e;
    e.fil = 1;
    e.ide = ide;
    e.forCod = 3;
    e.nota = 1234;
    e.fornecedor = "DIST D'OESTE";
    outra.Em(c.quando, [&] { return c.move ? TrocaFilialEntrada(ide, 2) : ExcluiEntrada(ide); });
    const std::string resumo = ResumoReprocesso(ReprocessaEntradas({e}));
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado().substr(0, c.outra.size()), c.outra);
    EXPECT_EQ(resumo, "Reprocessamento concluído.\r\n" + StringReplace(c.resumo, "@", FormatFloat("000000", ide)));
    EXPECT_EQ(Valor("select concat(ifnull((select EntFil from cdent000 where EntIde=" + id + "),'-'),'|',"
                    "(select count(*) from cdent00do where EntIde=" + id + "),'|',ifnull((select group_concat("
                    "concat(IcmFil,':',IcmCST,'/',IcmCFOP) order by IcmFil,IcmCST) from cdicm001 where IcmIde=" +
                    id + "),''))"),
              c.linhas);
  }
}

// The movement date and "Eliminar Dados Originais" act on the entry as it stands, under its lock:
// one deleted or moved to another branch since the list was read is refused, saying what became
// of it, and the list is read again; nothing is written for it, and nothing said done when
// nothing was.
TEST_F(RelEntNot, TheDateAndSupplierRowsOfAnEntryChangedOnAnotherWorkstationAreLeftAsTheyAre) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  const std::string kExcluida = "A entrada foi excluída em outra estação; reabra a tela.";
  const std::string kTransferida = "A entrada foi transferida para a filial 2 em outra estação; reabra a tela.";
  struct Caso {
    const char* nome;
    bool data;             // the movement date; else the supplier's rows
    bool move;             // moved to branch 2; else deleted
    std::string mensagem;
    std::string depois;    // the entry's branch and date, its supplier rows, the rows the list shows
  } casos[] = {
      {"data, excluída", true, false, kExcluida, "-|-|0|0"},
      {"data, transferida", true, true, kTransferida, "2|2024-03-11|1|1"},
      {"dados originais, excluída", false, false, kExcluida, "-|-|0|0"},
      {"dados originais, transferida", false, true, kTransferida, "2|2024-03-11|1|1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdicm001"})
      Exec(std::string("delete from ") + t);
    // Unprocessed, as only such an entry is deleted or moved; the list shows every entry.
    const int ide = Importa(NFeCompra(), false);
    const std::string id = std::to_string(ide);
    if (c.move) NotaSemFilial(ide);
    ASSERT_EQ(Conta("cdent00do", "EntIde=" + id), 1);
    int listadas = -1;
    Abre([&](TFRelEntNot& f) {
      f.cmbPrc.SetItemIndex(f.cmbPrc.Items.IndexOf("TODOS"));
      drv.Click(f.cmdLstNot);
      ASSERT_EQ(f.cds.RecordCount(), 1);
      outra.Em(quirel::test::Momento::AntesDaTrava,
               [&] { return c.move ? TrocaFilialEntrada(ide, 2) : ExcluiEntrada(ide); });
      if (c.data) {
        ASSERT_TRUE(drv.Popup(f.dbg, "memAltDatMov"));
        f.edtNovDat.SetDate(EncodeDate(2024, 3, 20));
        drv.Click(f.cmdOK);
        EXPECT_FALSE(f.panDat.Visible());
      } else {
        drv.Answer(mrYes);
        ASSERT_TRUE(drv.Popup(f.dbg, "memDelOri"));
      }
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      listadas = f.cds.RecordCount();
      if (c.move) EXPECT_EQ(f.cds.FieldByName("EntFil").AsInteger(), 2);
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(Valor("select concat(ifnull((select EntFil from cdent000 where EntIde=" + id + "),'-'),'|',ifnull(("
                    "select EntDat from cdent000 where EntIde=" + id + "),'-'),'|',(select count(*) from cdent00do "
                    "where EntIde=" + id + "))") + "|" + std::to_string(listadas),
              c.depois);
  }
}

TEST_F(RelEntNot, AConnectionLostInTheMiddleStopsTheReprocessingAndSaysSoOnce) {
  std::vector<TEntradaReprocesso> entradas;
  for (int nNF : {1301, 1302, 1303}) {
    NFeCompra n;
    n.nNF = nNF;
    n.itens = {n.itens[0], n.itens[0], n.itens[0]};
    for (int i = 0; i < 3; ++i) n.itens[i].cProd = "X" + std::to_string(i);
    n.vProd = n.vNF = "360.00";
    n.dups = {{"001", "2024-04-15", "360.00"}};
    const int ide = Importa(n);
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1," + std::to_string(ide) +
         ",'000','9999',1,999)");
    TEntradaReprocesso e;
    e.fil = 1;
    e.ide = ide;
    e.forCod = 3;
    e.nota = nNF;
    e.fornecedor = "DIST D'OESTE";
    entradas.push_back(e);
  }
  const auto antes2 = Acumuladores(entradas[1].ide), antes3 = Acumuladores(entradas[2].ide);
  DropProxy proxy;
  // once the first entry is redone, the server goes away while the second one is on its way: a
  // request lost, or a server that does not come back (no new connection can be made)
  struct Caso {
    const char* nome;
    std::function<void()> corte;
  };
  const Caso casos[] = {
      {"pedido perdido", [&] { proxy.DropNextRequest(4); }},
      {"servidor fora do ar",
       [&] {
         DM->FechaDB();
         DM->dbQUIREL.Params.SetValue("Port", "1");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    DM->FechaDB();
    DM->dbQUIREL.Params.SetValue("HostName", "127.0.0.1");
    DM->dbQUIREL.Params.SetValue("Port", std::to_string(proxy.Port()));
    const TResultadoReprocesso r = ReprocessaEntradas(entradas, [&](int pos, int) {
      if (pos == 1) c.corte();
    });
    const std::string resumo = ResumoReprocesso(r);
    EXPECT_EQ(resumo, "A conexão com o banco de dados foi perdida; nada foi gravado da entrada IDENT " +
                          FormatFloat("000000", entradas[1].ide) +
                          " - NF 1302 - DIST D'OESTE em diante.\r\nReprocessamento interrompido.\r\n"
                          "Entradas reprocessadas : 1\r\nEntradas mantidas como estavam : 0");
    EXPECT_EQ(Acumuladores(entradas[0].ide), (std::vector<std::string>{"00|1102|18|360|360|64,8|0|0|0"}));
    EXPECT_EQ(Acumuladores(entradas[1].ide), antes2);
    EXPECT_EQ(Acumuladores(entradas[2].ide), antes3);
  }
}

TEST_F(RelEntNot, AManualEntryKeepsItsTotalsAndItsItemsTakeTheCodesOfTheirTaxation) {
  TCapaEntrada capa;
  capa.forCod = 3;
  capa.forPes = 7;
  capa.fil = 1;
  capa.vco = 100;
  capa.tot = 111;
  capa.nota = 321;
  capa.dat = EncodeDate(2024, 3, 11);
  capa.usu = "01";
  ASSERT_EQ(GravaCapaEntrada(capa), "");
  auto item = [&](int cod, int icmCod, double alq, double mva) {
    TGravaItem g;
    g.fil = 1;
    g.ide = capa.ide;
    g.codint = cod;
    g.und = "UN";
    g.icmCod = icmCod;
    g.v.qtd = 10;
    g.v.emb = 1;
    g.v.cstEmb = 5;
    g.v.alq = alq;
    g.v.ipi = 1.5;
    g.v.mva = mva;
    g.v.alqST = mva > 0 ? 18 : 0;
    const TRateio r = TRateio::DaCapa(100, 4, 2, 1);
    CalculaTotal(g.v, r);   // as the dialog does: the pack cost first, then the taxes
    CalculaImpostos(g.v, r);
    ASSERT_EQ(GravaItemManual(g), "");
  };
  item(10, 1, 18, 0);
  item(11, 2, 0, 30);
  Exec("update cdent000 set EntPrc='S' where EntIde=" + std::to_string(capa.ide));
  Exec("update cdent00d set EntPrc='S' where EntIde=" + std::to_string(capa.ide));
  const auto itens = Itens(capa.ide);
  ASSERT_EQ(Linhas("select EntTot from cdent00d where EntIde=" + std::to_string(capa.ide) + " order by EntIte"),
            (std::vector<std::string>{"54", "65,97"}));
  Abre([&](TFRelEntNot& f) {
    const std::string resumo = Reprocessa(f);
    EXPECT_NE(resumo.find("Entradas reprocessadas : 1"), std::string::npos) << resumo;
  });
  EXPECT_EQ(Itens(capa.ide), itens);
  EXPECT_EQ(Codigos(capa.ide), (std::vector<std::string>{"1|1102|00", "2|1403|60"}));
  // 50.00 + freight 2.00 + others 1.00 - discount 0.50 + IPI 1.50 (+ ST 11.97 on 66.50): the items' totals
  EXPECT_EQ(Acumuladores(capa.ide), (std::vector<std::string>{"00|1102|18|54|50|9|0|0|1,5",
                                                               "60|1403|0|65,97|0|0|66,5|11,97|1,5"}));
}

TEST_F(RelEntNot, TheFollowUpsListEachEntryOnceAndBreakItDownByAccumulator) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntPrc,EntDat,EntNotDt,EntTot) values "
       "(60,1,3,7,501,'X','S','2024-03-11','2024-03-09',300),(61,1,4,8,502,'M','S','2024-03-12','2024-03-12',80),"
       "(62,1,3,7,503,'M','N','2024-03-12','2024-03-12',40),(63,1,3,7,504,'M','S','2024-04-02','2024-04-01',70)");
  Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmIse,IcmIpi,IcmDsn) values "
       "(1,60,'00','1102',18,100,100,18,0,2,0),(1,60,'60','1403',0,150,0,0,0,0,0),(1,60,'40','1102',0,50,0,0,50,0,0),"
       "(1,61,'00','1102',7,80,80,5.6,0,0,5),(1,62,'00','1102',18,40,40,7.2,0,0,0)");
  Abre([&](TFRelEntNot& f) {
    drv.Click(f.cmdAcoEntSnt);
    ASSERT_EQ(previews, 1);
    const std::string snt = TextoPDF(ultimoPdf);
    for (const char* t : {"Acompanhamento de Entradas - Sintético", "Período : 01/03/2024 a 31/03/2024",
                          "Total de Páginas: 1", "Sistema QUIREL - Pelmo Tecnologia", "Pág.: 1", "11222333000181",
                          "12345678909", "09-03-2024", "11-03-2024"})
      EXPECT_NE(snt.find(t), std::string::npos) << t << "\n" << snt;
    // three accumulator rows, one line
    EXPECT_EQ(Ocorrencias(snt, " 501 "), 1) << snt;
    EXPECT_EQ(Ocorrencias(snt, "300,00"), 2) << snt;   // the line and its supplier's total
    EXPECT_EQ(snt.find(" 503 "), std::string::npos);
    EXPECT_EQ(snt.find(" 504 "), std::string::npos);
    const size_t geral = snt.find("TOTAL GERAL");
    ASSERT_NE(geral, std::string::npos);
    const std::string linha = snt.substr(geral, snt.find('\n', geral) - geral);
    EXPECT_NE(linha.find(" 2 "), std::string::npos) << linha;
    EXPECT_NE(linha.find("380,00"), std::string::npos) << linha;

    drv.Click(f.cmdAcoEntAna);
    ASSERT_EQ(previews, 2);
    const std::string ana = TextoPDF(ultimoPdf);
    for (const char* t : {"Acompanhamento de Entradas - Analítico", "Período : 01/03/2024 a 31/03/2024",
                          "11.222.333/0001-81", "123.456.789-09", "1403", "18,00", "7,00", "TOTAIS"})
      EXPECT_NE(ana.find(t), std::string::npos) << t << "\n" << ana;
    EXPECT_EQ(Ocorrencias(ana, " 501 "), 3) << ana;
    EXPECT_EQ(ana.find(" 503 "), std::string::npos);
    const size_t totais = ana.find("TOTAIS");
    const std::string tl = ana.substr(totais, ana.find('\n', totais) - totais);
    // value less relieved ICMS 375.00, base 180.00, ICMS 23.60, exempt 50.00, IPI 2.00
    for (const char* t : {"375,00", "180,00", "23,60", "50,00", "2,00"}) EXPECT_NE(tl.find(t), std::string::npos) << t << "\n" << tl;
  });
}

TEST_F(RelEntNot, AnImportedItemsTaxSubstitutionReachesTheAccumulatorsOnceAndItsTotalKeepsItOnce) {
  // 120.00 of goods with 18 % ICMS and ST of 5.40 on 150.00 (MVA 25 %); the note's value is 125.40
  NFeCompra n;
  n.itens[0].CFOP = "5405";
  n.itens[0].icms =
      "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>120.00</vBC><pICMS>18.0000</pICMS>"
      "<vICMS>21.60</vICMS><modBCST>4</modBCST><pMVAST>25.0000</pMVAST><vBCST>150.00</vBCST>"
      "<pICMSST>18.0000</pICMSST><vICMSST>5.40</vICMSST></ICMS10>";
  n.vNF = "125.40";
  n.dups = {{"001", "2024-04-15", "125.40"}};
  const int ide = Importa(n);
  const std::string id = std::to_string(ide);
  EXPECT_EQ(Linhas("select EntTot,EntIcmOut,EntBasST,EntIcmST from cdent00d where EntIde=" + id),
            (std::vector<std::string>{"125,4|5,4|150|5,4"}));
  // As imported now, and as an older import left it (the ST only in the supplier's copy).
  for (bool antiga : {false, true}) {
    if (antiga) Exec("update cdent00d set EntBasST=0,EntBasRedST=0,EntAlqST=0,EntIcmST=0 where EntIde=" + id);
    Abre([&](TFRelEntNot& f) {
      const std::string resumo = Reprocessa(f);
      EXPECT_NE(resumo.find("Entradas reprocessadas : 1"), std::string::npos) << resumo;
    });
    // CST 10 is recorded as 60: no own ICMS, the note's ST base and value, the ST once in the total
    EXPECT_EQ(Acumuladores(ide), (std::vector<std::string>{"60|1403|0|125,4|0|0|150|5,4|0"})) << antiga;
    EXPECT_EQ(Valor("select EntTot from cdent00d where EntIde=" + id), "125,4") << antiga;
  }
}

}  // namespace
