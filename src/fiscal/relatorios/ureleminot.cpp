/*
 * Lists the fiscal notes of a period in a grid, totals them by state, prints the list and packs
 * the notes' XML with a PDF for mailing or for a folder. The filter button fills the shared
 * dataset cds and the summary boxes; printing and Pacote then combine those rows with the period
 * and branch still in the filter boxes. A changed filter therefore disables the print and send
 * buttons until the filter has run again. DstEma carries the destination from the selector, menu
 * and panel handlers into Pacote, so it has to be set before Pacote runs.
 */
#include "fiscal/relatorios/ureleminot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "fiscal/relatorios/pacote.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "ureleminot.form.h"

TFRelEmiNot* FRelEmiNot = nullptr;

namespace {

// The same date is needed in three shapes: yyyymmdd for the SQL, dd/mm/yyyy for the printed period
// and the mail text, and dd-mm-yyyy for the mail subject.
std::string Dia(TDateTime d, const char* f) { return FormatDateTime(f, d); }
// The 0 placeholders here and in Moeda keep an empty sum visible as a zero instead of a blank box.
std::string Conta(int n) { return FormatFloat("###,###,##0", n); }
std::string Moeda(Currency c) { return FormatCurr("###,###,##0.00", c); }
// The current row is a note issued in homologation.
bool Teste(TDataSet& d) { return udm::Int(d, "NotHom") != 0; }


}  // namespace

TFRelEmiNot::TFRelEmiNot(TComponent* owner) : TcsEZForm(owner) {
  // The form file knows the dataset as cdsNot; the pair binds that name to the member cds.
  LoadFormFile(*this, formfiles::ureleminot, formfiles::ureleminot_file, {{"cdsNot", cds}});
  mnuEnvCnt.OnClick = Method(this, &TFRelEmiNot::mnuEnvCntClick);
  mnuEnvOut.OnClick = Method(this, &TFRelEmiNot::mnuEnvOutClick);
  mnuGerArq.OnClick = Method(this, &TFRelEmiNot::mnuGerArqClick);
  dbg.OnDrawColumnCell = [this](TObject*, const TRect&, int, TColumn*, unsigned) {
    // Homologation wins over the state: a cancelled test note is drawn grey, not red.
    dbg.Canvas.Font.Color = Teste(cds) ? clGray : udm::Txt(cds, "NotSta") == "C" ? clRed : clBlack;
  };
  cmdDir.OnClick = Method(this, &TFRelEmiNot::cmdDirClick);
  edtOutEma.OnKeyDown = Method(this, &TFRelEmiNot::edtOutEmaKeyDown);
  // Going from the name to the address keeps the panel open, going anywhere else closes it. This
  // relies on ActiveControl already being the control that receives the focus.
  edtOutNom.OnExit = [this](TObject*) {
    if (ActiveControl() != &edtOutEma) panOut.HideFloating();
  };
  edtDir.OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      panDir.HideFloating();
    }
  };

  cmbDet.OnClick = Method(this, &TFRelEmiNot::cmbDetClick);
  cmbDet.OnSelect = Method(this, &TFRelEmiNot::cmbDetClick);
  // Merely entering the selector closes the list, so no rows of the former party stay on screen
  // while another is being chosen. Pacote returns at once on a closed dataset.
  cmbDet.OnEnter = [this](TObject*) {
    cds.Close();
    FiltroMudou(nullptr);
  };
  edtIni.OnChange = Method(this, &TFRelEmiNot::FiltroMudou);
  edtFim.OnChange = Method(this, &TFRelEmiNot::FiltroMudou);
  cmbNom.OnSelect = Method(this, &TFRelEmiNot::FiltroMudou);
  cmbFil.OnSelect = Method(this, &TFRelEmiNot::FiltroMudou);
  cmdFlt.OnClick = Method(this, &TFRelEmiNot::cmdFltClick);
  cmdImp.OnClick = Method(this, &TFRelEmiNot::cmdImpClick);
  cmdEnv.OnClick = Method(this, &TFRelEmiNot::cmdEnvClick);
  OnShow = Method(this, &TFRelEmiNot::FormShow);
  OnKeyDown = Method(this, &TFRelEmiNot::FormKeyDown);
}

// Nothing is queried for notes here. cmbDetClick is called by hand after the index is set, to
// bring the party list, the button caption and DstEma into line with the total choice.
void TFRelEmiNot::FormShow(TObject*) {
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbDet.SetItemIndex(0);
  ListaFiliais(*DM, cmbFil, "TODOS");
  LimitaFilial(cmbFil);
  edtDir.SetText("c:\\pelmo");
  cmbDetClick(nullptr);
  edtIni.SetFocus();
}

// Escape works in two stages: with a floating panel open it only closes the panel, and the next
// Escape closes the form.
void TFRelEmiNot::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  if (panOut.Visible() || panDir.Visible()) {
    panOut.HideFloating();
    panDir.HideFloating();
    return;
  }
  Close();
}

// Only the buttons change; the rows stay in cds. Imprime takes the period and the party's name
// from the boxes, so printing after a change would head the old rows with the new choices.
void TFRelEmiNot::FiltroMudou(TObject*) {
  cmdImp.SetEnabled(false);
  cmdEnv.SetEnabled(false);
}

// Rebuilds the party list for index 1 (customers) or 2 (suppliers) and sets the destination to
// match. Any other index, or an empty table, ends in the accountant setting. It overwrites a
// destination picked earlier from the menu.
void TFRelEmiNot::cmbDetClick(TObject*) {
  FiltroMudou(nullptr);
  cmbNom.Clear();
  int d = cmbDet.ItemIndex();
  if (d == 1 || d == 2) {
    const bool cli = d == 1;
    // Both statements use the aliases Cod and Nom, so one loop serves either table.
    const std::string sql = cli ? "select CliCod as Cod,CliNom as Nom from cdcli000 order by CliNom"
                                : "select ForCod as Cod,ForRaz as Nom from cdfor000 order by ForRaz";
    if (DM->FazInterno(sql, 'A'))
      for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) {
        int i = cmbNom.Items.Add(udm::Txt(DM->qrInterno, "Nom"));
        // The list is sorted by name, so an item's index says nothing about its code. The code
        // travels with the item and is read back through ipar() in cmdFltClick and Pacote.
        cmbNom.Items.SetObject(i, std::make_shared<TGener>(udm::Int(DM->qrInterno, "Cod"), ""));
      }
    if (cmbNom.Items.Count() > 0) {
      cmbNom.SetItemIndex(0);
      cmbNom.SetEnabled(true);
      cmdEnv.Caption = cli ? "CLIENTE" : "FORNECEDOR";
      DstEma = cli ? "L" : "F";
      return;
    }
    ShowMessage(cli ? "Não há clientes cadastrados" : "Não há fornecedores cadastrados");
    // With nobody to choose from, the selector goes back to the total and the lines below set the
    // accountant as destination.
    cmbDet.SetItemIndex(0);
  }
  cmbNom.SetEnabled(false);
  cmdEnv.Caption = "CONTADOR";
  DstEma = "C";
}

// Builds the statement whose rows feed the grid, the printed list and the package. The party
// letters are those of the NotPes column, not of DstEma: here "C" is a customer, while in DstEma
// "C" is the accountant and "L" the customer.
std::string TFRelEmiNot::Sql(int filial, TDateTime ini, TDateTime fim, const std::string& parte, int codigo) {
  // Notes issued in homologation are listed apart, after the others, marked as tests.
  const std::string producao = udm::NotaDeProducao("n");
  // The lookups are outer joins, so a note with a missing branch, town or XML is still listed.
  // NotSeq=0 stands in the join condition for that reason, and it keeps the event rows, which have
  // a higher NotSeq, from repeating the note. The bounds are written as yyyymmdd: 1 to 31 March
  // 2024 gives NotDtEmi>='20240301' and NotDtEmi<='20240331'.
  std::string s =
      "select n.NotFil,n.NotOrd,n.NotE_S,n.NotID, n.NotSta,s.TipDsc, n.NotNat,nat.TipDsc as NotNatDsc,"
      "nat.TipTnf as NotNatTip, n.NotCod,n.NotRaz,n.NotTipPes,n.NotOpr, n.NotCGC,n.NotIns,n.NotInsMun,n.NotEma, "
      "n.NotEnd,n.NotEndNum,n.NotBai,n.NotTel, m.CidEst as NotEst,m.CidEstIBGE as NotEstIBGE, "
      "n.NotMunIBGE,m.CidNom as NotMun,n.NotCep, m.CidNac as NotNac,m.CidNacIBGE as NotNacIBGE, n.NotCFn,n.NotCnt, "
      "n.NotDat,n.NotDte,n.NotDtEmi, n.NotcNF,n.NotcDV, n.NotMod,n.NotSer,n.NotNum,n.NotNfe,n.NotImp,n.NotEmi, "
      "n.NotVco,n.NotBas,n.NotAlqICM,n.NotIcm,n.NotIpi, n.NotBasST,n.NotIcmST,n.NotPisTot,n.NotCofTot, "
      "n.NotFrt,n.NotOut,n.NotDsc,n.NotTot,n.NotObs, n.NotPrt, x.NotXML, if(" + producao + ",0,1) as NotHom, if(" +
      producao + ",'PRD','HOM') as NotAmbRed, " + SqlCabecalhoFilial("fil", "n.NotFil") + " as FilCab from cdnot000 n "
      "left outer join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
      "left outer join cdfil000 fil on (fil.FilCod=n.NotFil) "
      "left outer join tbcid000 m on (m.CidCod=cast(n.NotMunIBGE as char)) left outer join tbtip013 nat on (nat.TipCod=n.NotNat) "
      "left outer join tbtip012 s on (s.TipCod=n.NotSta) where n.NotDtEmi>=" +
      QuotedStr(Dia(ini, "yyyymmdd")) + " and n.NotDtEmi<=" + QuotedStr(Dia(fim, "yyyymmdd")) + " and n.NotSta<>'D'";
  if (filial > 0) s += " and n.NotFil=" + std::to_string(filial);
  // The code is compared together with the kind of party, since customers and suppliers are
  // numbered in separate tables and may share a code.
  if (parte == "C" || parte == "F") s += "   and n.NotPes=" + QuotedStr(parte) + "   and n.NotCod=" + std::to_string(codigo);
  return s + " order by NotHom,NotNum";
}

// Both dates must be valid before anything is read; otherwise the old rows and sums stay. A
// successful run is what turns the print and send buttons on again, and only when it found rows.
void TFRelEmiNot::cmdFltClick(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) {
    ShowMessage("Período inválido !!!");
    edtIni.SetFocus();
    return;
  }
  int d = cmbDet.ItemIndex();
  std::string parte = d == 1 ? "C" : d == 2 ? "F" : "";
  int codigo = 0;
  if (!parte.empty() && cmbNom.ItemIndex() >= 0)
    if (auto g = cmbNom.Items.Object<TGener>(cmbNom.ItemIndex())) codigo = g->ipar();
  AbreSql(cds, Sql(FilialDoItem(cmbFil), edtIni.Date(), edtFim.Date(), parte, codigo));
  const TResumo r = Resume(cds);
  edtEmi.SetText(r.qEmit);
  edtEmiTot.SetText(r.tEmit);
  edtCnc.SetText(r.qCanc);
  edtCncTot.SetText(r.tCanc);
  edtDng.SetText(r.qDeneg);
  edtDngTot.SetText(r.tDeneg);
  edtAut.SetText(r.qAutor);
  edtAutTot.SetText(r.tAutor);
  cmdImp.SetEnabled(!cds.IsEmpty());
  cmdEnv.SetEnabled(!cds.IsEmpty());
  if (dbg.CanFocus()) dbg.SetFocus();
}

// The result ends in a path delimiter, because Pacote appends the file names directly. For "G" it
// depends on pasta_, which cmdDirClick sets before it calls Pacote.
std::string TFRelEmiNot::PastaPacote() const {
  if (DstEma == "G") return IncludeTrailingPathDelimiter(Trim(pasta_));
  // The program's own folder for the package: refused when it is not this user's own.
  return PastaDeTrabalho(MapPath("c:\\pelmo\\tmp\\"));
}

// Walks the rows the dataset currently shows, so a filter set by Pacote narrows the sums too, and
// leaves the cursor on the first row. Notes of 100.00 in state A, 50.00 in C and 10.00 in some
// other state give 3 issued with 160.00, 1 authorised with 100.00 and 1 cancelled with 50.00: the
// other state counts among the issued only.
TFRelEmiNot::TResumo TFRelEmiNot::Resume(TDataSet& notas) {
  int emi = 0, cnc = 0, dng = 0, aut = 0;
  Currency tEmi, tCnc, tDng, tAut;
  for (notas.First(); !notas.Eof(); notas.Next()) {
    if (Teste(notas)) continue;   // a rehearsal: no note of the shop's
    Currency v(udm::Flt(notas, "NotTot"));
    std::string sta = udm::Txt(notas, "NotSta");
    ++emi;
    tEmi += v;
    if (sta == "A") { ++aut; tAut += v; }
    else if (sta == "C") { ++cnc; tCnc += v; }
    else if (sta == "G") { ++dng; tDng += v; }
  }
  notas.First();
  return {Conta(emi), Conta(cnc), Conta(dng), Conta(aut), Moeda(tEmi), Moeda(tCnc), Moeda(tDng), Moeda(tAut)};
}

void TFRelEmiNot::cmdImpClick(TObject*) {
  if (!DM->UsuPode("RELMAPFIS")) return;
  // The preview; the package writes its own PDF (Pacote).
  Imprime(FilialDoItem(cmbFil), {edtEmi.Text(), edtCnc.Text(), edtDng.Text(), edtAut.Text(), edtEmiTot.Text(),
                                 edtCncTot.Text(), edtDngTot.Text(), edtAutTot.Text()},
          "");
}

// The summary comes from the caller, so it has to be taken over the same rows that cds shows at
// this moment. An empty pdf name means the preview.
void TFRelEmiNot::Imprime(int fil, const TResumo& r, const std::string& pdf) {
  // The rows are headed by their branch (FilCab); the page by the branch of the list, or by
  // every branch's name.
  const TCabecalhoFilial cab = CabecalhoFilial(fil);
  const bool parte = cmbDet.ItemIndex() > 0;
  // A named local, so that it lives until the report call has returned.
  TLinhasPorFilial porFilial(cds, "NotFil");
  ImprimeRelatorio("NotEmi", &cds,
                   {{"dti", parte ? cmbNom.Text() : ""},
                    {"dtf", "Período : " + Dia(edtIni.Date(), "dd/mm/yyyy") + " a " + Dia(edtFim.Date(), "dd/mm/yyyy")},
                    {"NomRel", "Relatório de Emissão de Notas Fiscais"},
                    {"NomCli", cab.nomCli},
                    {"NomFil", fil == 0 ? cab.filial : ""},
                    {"NomUsu", DM->Usuario.nom},
                    {"qEmit", r.qEmit},
                    {"qCanc", r.qCanc},
                    {"qDeneg", r.qDeneg},
                    {"qAutor", r.qAutor},
                    {"tEmit", r.tEmit},
                    {"tCanc", r.tCanc},
                    {"tDeneg", r.tDeneg},
                    {"tAutor", r.tAutor}},
                   pdf);
}

bool TFRelEmiNot::EmailValido(const std::string& email) { return EnderecoEmailAceitavel(Trim(email)); }

// Reads the newest event first and returns the first match. The test is on literal text, so it
// relies on the tags being stored without a prefix or inner blanks. The caller reports an empty
// result as a missing event.
std::string TFRelEmiNot::EventoCancelamento(int fil, int ord) {
  // Events are kept after the note's own row 0, each as its procEventoNFe; the accepted
  // cancellation is the one of type 110111.
  TClientDataSet ev;
  AbreSql(ev, "select NotXML from cdnotxml where NotFil=" + std::to_string(fil) + " and NotOrd=" + std::to_string(ord) +
                  " and NotSeq>0 order by NotSeq desc");
  for (ev.First(); !ev.Eof(); ev.Next()) {
    std::string x = udm::Txt(ev, "NotXML");
    if (x.find("<procEventoNFe") != std::string::npos && x.find("<tpEvento>110111</tpEvento>") != std::string::npos)
      return x;
  }
  return {};
}

// Works in stages: branches, recipients, XML entries, then files and mails. A missing address in
// any branch ends the run before the first mail, so no run stops halfway for that reason.
void TFRelEmiNot::Pacote() {
  if (!cds.Active() || cds.IsEmpty()) return;
  // The branches whose notes the list holds. A package speaks for one establishment (its CNPJ and
  // company name in the mail, its mail server, its accountant), so a list of several branches is
  // mailed as one package per branch, each with that branch's notes and printed list only.
  std::vector<int> filiais;
  for (cds.First(); !cds.Eof(); cds.Next())
    if (!Teste(cds) && std::find(filiais.begin(), filiais.end(), udm::Int(cds, "NotFil")) == filiais.end())
      filiais.push_back(udm::Int(cds, "NotFil"));
  cds.First();
  std::sort(filiais.begin(), filiais.end());
  // Reached when the list holds test notes only. One branch is still needed for the recipient
  // stage; the run then ends at the check for an empty package.
  if (filiais.empty()) filiais.push_back(FilialDoItem(cmbFil) > 0 ? FilialDoItem(cmbFil) : DM->mLoja);
  const bool varias = filiais.size() > 1;

  // Who it goes to, checked for every branch before anything is written.
  struct TDestino {
    int fil;
    TCli emi;
    std::string para, copia, saudacao;
    TCabecalhoFilial cab;
  };
  std::vector<TDestino> destinos;
  const std::string nome = Trim(cmbNom.Text());
  for (int fil : filiais) {
    TDestino d{fil, DM->PegaDadosEmi(fil), "", "", "", CabecalhoFilial(fil)};
    // The accountant is looked up per branch. A customer, supplier or other address is the same
    // for every branch, so with several branches that recipient gets one mail from each.
    if (DstEma == "C") {
      d.para = d.emi.CntEma;
      d.copia = d.emi.CntECC;
      d.saudacao = "Prezado(a) Contador(a) " + Trim(d.emi.CntNom) + ",";
      if (Trim(d.para).empty())
        return ShowMessage(varias ? "Email do contador da filial " + d.cab.red + " ainda não configurado !!!"
                                  : "Email do contador ainda não configurado !!!");
    } else if (DstEma == "L" || DstEma == "F") {
      int cod = 0;
      if (auto g = cmbNom.Items.Object<TGener>(cmbNom.ItemIndex())) cod = g->ipar();
      if (DstEma == "L") {
        TCli c = DM->PegaDadosCli(cod);
        d.para = c.email;
        d.copia = c.emaCC;
        d.saudacao = "Prezado Cliente " + nome + ",";
        if (Trim(d.para).empty()) return ShowMessage("Cliente não possui email cadastrado !!!");
      } else {
        TFor f = DM->PegaDadosFor(cod);
        d.para = f.email;
        d.copia = f.emaCC;
        d.saudacao = "Prezado Fornecedor " + nome + ",";
        if (Trim(d.para).empty()) return ShowMessage("Fornecedor não possui email cadastrado !!!");
      }
    } else if (DstEma == "O") {
      d.para = Trim(edtOutEma.Text());
      d.saudacao = "Prezado " + Trim(edtOutNom.Text()) + ",";
      if (!EmailValido(d.para) || Trim(edtOutNom.Text()).empty())
        return ShowMessage("Dados inconsistentes para envio deste email !!!");
    }
    if (!DestinatariosAceitos(d.para, d.copia)) return;
    destinos.push_back(std::move(d));
  }
  // Hidden only after the address has passed, so a refused entry leaves the panel open for
  // correction.
  if (DstEma == "O") panOut.HideFloating();

  // The stored XML of every listed note, and of a cancelled one its cancellation event, by
  // branch; a note without XML is named and left out.
  std::map<int, std::vector<TEntradaZip>> porFilial;
  std::vector<TEntradaZip> todas;
  std::vector<std::string> semXml;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    // A note issued in homologation is no document of the shop's: it never goes to anybody.
    if (Teste(cds)) continue;
    auto& entradas = porFilial[udm::Int(cds, "NotFil")];
    std::string xml = udm::Txt(cds, "NotXML");
    // The note's ID without blanks names its file, and a cancellation event takes the same base
    // with a suffix, so the two sort together in the zip.
    const std::string base = StringReplace(udm::Txt(cds, "NotID"), " ", "", true);
    if (xml.empty()) semXml.push_back("Verifique XMl da nota " + udm::Txt(cds, "NotNum"));
    else entradas.push_back({base + ".xml", xml});
    // Independent of the note's own XML: a cancelled note can add two entries, one entry and one
    // message, or two messages.
    if (udm::Txt(cds, "NotSta") == "C") {
      std::string evento = EventoCancelamento(udm::Int(cds, "NotFil"), udm::Int(cds, "NotOrd"));
      if (evento.empty()) semXml.push_back("Verifique XML do cancelamento da nota " + udm::Txt(cds, "NotNum"));
      else entradas.push_back({base + "-cancelamento.xml", std::move(evento)});
    }
  }
  cds.First();
  for (int fil : filiais)
    for (const TEntradaZip& e : porFilial[fil]) todas.push_back(e);
  // Missing XML is reported but does not stop the run; the remaining documents still go.
  for (const std::string& m : semXml) ShowMessage(m);
  // A package without a document is no package: nothing is written or mailed.
  if (todas.empty()) return ShowMessage("Nenhum XML de nota no período: o pacote não foi gerado.");
  // Every branch's package uses these same two names, so each mail has to be sent before the next
  // branch's files are made.
  const std::string pdf = PastaPacote() + "NFEmitidas.pdf";
  const std::string zip = PastaPacote() + "NotEmitidas.zip";
  // The list's PDF goes with every package, whatever the right to print the list ("RELMAPFIS"
  // guards IMPRIMIR only): the mail says it carries the summary, and an earlier run's file left in
  // the folder must never go, nor be found beside this run's zip, in its place.
  if (FileExists(pdf) && !DeleteFile(pdf)) return ShowMessage("Não foi possível substituir o arquivo " + pdf + ".");
  if (DstEma == "G") {
    // Files for the operator: the whole list, each branch's notes under its own heading.
    Imprime(FilialDoItem(cmbFil), Resume(cds), pdf);
    GravaZipNaJanela(*this, zip, todas);
    panDir.HideFloating();
    return ShowMessage("Arquivos Gerados em " + PastaPacote());
  }

  const std::string per = Dia(edtIni.Date(), "dd-mm-yyyy") + " - " + Dia(edtFim.Date(), "dd-mm-yyyy");
  for (const TDestino& d : destinos) {
    const std::vector<TEntradaZip>& entradas = porFilial[d.fil];
    if (entradas.empty()) {
      ShowMessage("Nenhum XML de nota da filial " + d.cab.red + " no período: o pacote dessa filial não foi gerado.");
      continue;
    }
    // The PDF of this branch's notes alone, with their summary, then the zip.
    if (varias) {
      // The filter holds its own copy of the branch code. It has to be active before Resume and
      // Imprime run, since both read whatever rows cds shows.
      cds.OnFilterRecord = [fil = d.fil](TDataSet& n) { return udm::Int(n, "NotFil") == fil; };
      cds.SetFiltered(true);
    }
    try {
      Imprime(d.fil, Resume(cds), pdf);
    } catch (...) {
      // Without this, a failed print would leave the grid showing a single branch.
      TiraFiltroDaFilial();
      throw;
    }
    // The filter comes off before the zip and the mail, so a failure there finds the whole list in
    // place.
    TiraFiltroDaFilial();
    GravaZipNaJanela(*this, zip, entradas);
    TStringList corpo;
    CorpoPacote(corpo, d.saudacao,
                "Anexo, estão os arquivos XML e um breve resumo das notas emitidas pela nossa empresa :", d.emi,
                Dia(edtIni.Date(), "dd/mm/yyyy") + " a " + Dia(edtFim.Date(), "dd/mm/yyyy"));
    // With several branches a failed mail is reported by branch and the loop goes on to the next
    // one.
    if (!EnviaPacote(d.emi, d.para, d.copia, {pdf, zip}, corpo, "Movimentação ref " + per) && varias)
      ShowMessage("O pacote da filial " + d.cab.red + " não foi enviado.");
  }
}

// Returns early when no filter was set, as with a single branch, so it can be called in any case.
// Filtering is switched off before the callback is dropped.
void TFRelEmiNot::TiraFiltroDaFilial() {
  if (!cds.Filtered() && !cds.OnFilterRecord) return;
  cds.SetFiltered(false);
  cds.OnFilterRecord = nullptr;
  cds.First();
}

void TFRelEmiNot::cmdEnvClick(TObject*) { Pacote(); }

void TFRelEmiNot::mnuEnvCntClick(TObject*) {
  // The right is checked before DstEma changes, so a refused choice keeps the former destination.
  // The other two menu handlers follow the same order.
  if (!DM->UsuPode("EMINOTENVCNT")) return;
  DstEma = "C";
  Pacote();
}

// Only opens the panel; Pacote starts from Enter in the address box.
void TFRelEmiNot::mnuEnvOutClick(TObject*) {
  if (!DM->UsuPode("EMINOTOUTEMA")) return;
  DstEma = "O";
  panOut.ShowBelow(&cmdEnv, true);
  edtOutNom.SetFocus();
}

void TFRelEmiNot::edtOutEmaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Pacote();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    panOut.HideFloating();
  }
}

void TFRelEmiNot::mnuGerArqClick(TObject*) {
  if (!DM->UsuPode("EMINOTGERARQ")) return;
  DstEma = "G";
  panDir.ShowBelow(&cmdEnv, true);
  edtDir.SetFocus();
}

void TFRelEmiNot::cmdDirClick(TObject*) {
  std::string pasta = Trim(edtDir.Text());
  // Cancelling the dialog leaves the box, pasta_ and DstEma as they were.
  if (!SelectDirectory("DIRETÓRIO PARA GERAR OS ARQUIVOS", "", pasta)) return;
  edtDir.SetText(pasta);
  // The box keeps the folder as chosen, while pasta_ keeps the mapped path that PastaPacote uses.
  // DstEma is set again because the selector may have changed it since the menu was used.
  pasta_ = MapPath(pasta);
  DstEma = "G";
  Pacote();
}
