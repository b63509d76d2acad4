// The header of a purchase entry from a supplier's NF-e: checks, supplier, header, titles and
// archive.
#include "purchases/entrada/uentcab.h"

#include <algorithm>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentregras.h"
#include "platform/ui/dialogs.h"

using namespace udm;

namespace {

double D(Currency c) { return c.ToDouble(); }

// Plain letter of a Latin-1 accented letter (U+00C0..U+00FF), 0 for none.
char LetraSimples(char32_t c) {
  static const char* const kMapa =
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOO*OUUUUYTs"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (c < 0xC0 || c > 0xFF) return 0;
  char r = kMapa[c - 0xC0];
  return (r == '*' || r == '/') ? 0 : r;
}

}  // namespace

TColumnLabels RotulosDoEmitente() {
  return TColumnLabels{
      {"PesNom", "o nome do emitente no XML"},
      {"PesFan", "o nome fantasia do emitente no XML"},
      {"PesCPFJ", "o CNPJ/CPF do emitente no XML"},
      {"PesDoc", "a inscrição estadual do emitente no XML"},
      {"PesInsMun", "a inscrição municipal do emitente no XML"},
      {"PesTip", "o regime tributário do emitente no XML"},
      {"PesEnd", "o logradouro do endereço do emitente no XML"},
      {"PesEndNum", "o número do endereço do emitente no XML"},
      {"PesBai", "o bairro do endereço do emitente no XML"},
      {"PesEst", "a UF do endereço do emitente no XML"},
      {"PesCidIBGE", "o código do município do emitente no XML"},
      {"PesCep", "o CEP do endereço do emitente no XML"},
      {"ForCRT", "o regime tributário do emitente no XML"},
      {"ForRaz", "o nome do emitente no XML"},
      {"ForEnd", "o logradouro do endereço do emitente no XML"},
      {"ForEndNum", "o número do endereço do emitente no XML"},
      {"ForBai", "o bairro do endereço do emitente no XML"},
      {"ForCid", "o município do endereço do emitente no XML"},
      {"ForEst", "a UF do endereço do emitente no XML"},
      {"ForCep", "o CEP do endereço do emitente no XML"},
      {"ForIns", "a inscrição estadual do emitente no XML"},
      {"ForCGC", "o CNPJ/CPF do emitente no XML"},
      {"ForMun", "a inscrição municipal do emitente no XML"},
  };
}

const char* const kNotaHomologacao =
    "Esta Nota Fiscal Eletrônica foi emitida em ambiente de homologação\r\n e não pode ser importada !!!";
const char* const kNotaCanceladaOuDenegada = "NF-e está cancelada ou foi denegada pela RFB.";
const char* const kNotaSemChancela =
    "NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\nConsiderando que o XML em questão não é uma "
    "nota fiscal eletrônica\r\n válida e que não tem validade jurídica e,portanto, não poderá ser\r\n arquivada "
    "ou utilizada para geração futura de informações fiscais,\r\n seria interessante que entrássemos em  contato "
    "com o fornecedor a\r\n fim de que nos forneça o XML correto,que é OBRIGATÓRIO,conforme o\r\n Ajuste SINIEF "
    "Nº 8, DE 9 DE JULHO DE 2010.";

bool NotaChancelada(const nfe::TNFe& n) { return n.procNFe.cStat == 100 && !Trim(n.procNFe.nProt).empty(); }

bool CanceladaOuDenegada(int cStat) {
  for (int c : {101, 110, 205, 233, 234, 301, 302})
    if (cStat == c) return true;
  return false;
}

std::string NotaUnica(const std::string& chave) {
  // Key positions: cUF 2, year and month 4, CNPJ 14, model 2, series 3, number 9, ...
  if (chave.size() != 44) return "";
  return chave.substr(6, 14) + chave.substr(22, 12);
}

std::string CondicaoPagamento(const nfe::TNFe& n) {
  const TDateTime emissao = DateOf(n.Ide.dEmi);
  for (const nfe::TDupCollectionItem& d : n.Cobr.Dup)
    if (d.vDup.Raw() != 0 && DateOf(d.dVenc) > emissao) return "P";
  if (n.infNFe.Versao() < 4) {
    if (n.Ide.indPag == nfe::ipPrazo) return "P";
  } else {
    for (const nfe::TpagCollectionItem& p : n.pag)
      if (p.indPag == nfe::ipPrazo) return "P";
  }
  return "V";
}

std::string TextoSimples(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    size_t n = 1;
    if (b >= 0xC0 && b < 0xE0 && i + 1 < s.size()) {
      c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      n = 2;
    } else if (b >= 0xE0 && b < 0xF0) {
      n = 3;
      c = 0xFFFD;
    } else if (b >= 0xF0) {
      n = 4;
      c = 0xFFFD;
    }
    i += n;
    if (c == '\r' || c == '\n' || c == '\b' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else if (char p = LetraSimples(c)) {
      out += p;
    } else {
      out += ' ';
    }
  }
  return UpperCase(out);
}

void PessoaDoEmitente(TPessoa& f, const nfe::TEmit& e, bool pessoaNova) {
  if (pessoaNova) {
    f.fan = e.xFant;
    if (Trim(f.fan).empty()) f.fan = e.xNome;
  }
  f.nom = TextoSimples(e.xNome);
  f.ender = TextoSimples(e.EnderEmit.xLgr);
  f.endnum = e.EnderEmit.nro;
  f.bairro = TextoSimples(e.EnderEmit.xBairro);
  f.cidIBGE = std::to_string(e.EnderEmit.cMun);
  f.est = TextoSimples(e.EnderEmit.UF);
  f.cep = std::to_string(e.EnderEmit.CEP);
  f.doc = e.IE;
  f.cpfj = SoNumeros(e.CNPJCPF);
  f.CRT = e.CRT;
  f.pes = e.CRT == nfe::crtSimplesNacional ? 1 : 2;
  f.insmun = e.IM;
  f.atvfor = "S";
  f.cnt = "S";
}

TEntCab::TEntCab() : FFor(std::make_unique<TPessoa>()) { ZeraXML(); }
TEntCab::~TEntCab() = default;

void TEntCab::ZeraXML() {
  ide = 0;
  tipEnt = "M";
  FFor->PFC = "F";
  FFor->Limpa();
  arqXML.clear();
  datEnt = datEmi = datSai = Now();
  FNFe = nfe::TNFe();
  FTemDocumento = false;
  notSer = 1;
  notNum = 0;
  indPag = 0;
  vcoVal = icmBas = icmVal = icmBasST = icmValST = icmDeson = ipiVal = frtVal = outVal = desVal = totVal = 0;
  chv.clear();
  prt.clear();
  FBytes.clear();
}

TTravaCadastro::TTravaCadastro(const std::string& cpfj) {
  // Named per database: the server's names are shared by every database on it.
  FNome = "concat('quirel.cadastro.',md5(concat(database(),'/'," + QuotedStr(cpfj) + ")))";
  const int espera = std::max(1, DM->dbQUIREL.LockWaitSeconds);
  // Tests let another workstation act right before the lock and while it is held.
  if (auto gancho = TTrava::AntesDeTravar) gancho("cdpes000");
  const std::string sql = "select get_lock(" + FNome + "," + std::to_string(espera) + ") as ok";
  try {
    const TSQLConnection::Result r = DM->dbQUIREL.Run(sql);
    FTem = !r.rows.empty() && !r.rows.front().empty() && !r.rows.front().front().IsNull() &&
           r.rows.front().front().AsInteger() == 1;
  } catch (const std::exception& e) {
    GravaLogErro("Ger", sql, e);
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    FRecusa = db && ConnectionLostError(db->ErrorCode) ? kConexaoPerdida
                                                        : "O cadastro do fornecedor não pôde ser reservado; nada foi "
                                                          "gravado, importe a nota novamente.";
    return;
  }
  if (!FTem) {
    FRecusa = "Outra estação está cadastrando o fornecedor de CNPJ/CPF " + cpfj + ": a espera de " +
              std::to_string(espera) +
              " s terminou e nada foi gravado. Aguarde a outra estação concluir e importe a nota novamente.";
    return;
  }
  if (auto gancho = TTrava::DepoisDeTravar) gancho("cdpes000");
}

TTravaCadastro::~TTravaCadastro() {
  if (!FTem) return;
  try {
    // A connection lost meanwhile took the lock with it.
    DM->dbQUIREL.Run("select release_lock(" + FNome + ") as ok");
  } catch (const std::exception& e) {
    GravaLogErro("Ger", "release_lock", e);
  }
}

std::unique_ptr<TTravaCadastro> TEntCab::TravaCadastro() const {
  if (FFor->cod != 0) return nullptr;
  auto trava = std::make_unique<TTravaCadastro>(FEmitente);
  if (!trava->Recusa().empty()) throw Exception(trava->Recusa());
  return trava;
}

void TEntCab::BuscaFornecedor() {
  FFor->PFC = "F";
  FSemPessoa = FFor->buscaCPFJ(FEmitente) == -1;
}

void TEntCab::CapturaOriginalXML(const std::string& arquivo) {
  Confere(arquivo);
  {
    const std::unique_ptr<TTravaCadastro> cadastro = TravaCadastro();
    TTransacao t(*DM);
    Registra();
    t.Commit();
  }
  ApagaArquivo();
}

void TEntCab::Confere(const std::string& arquivo) {
  FNFe = nfe::TNFe();
  FTemDocumento = false;
  FChave.clear();
  FEmitente.clear();
  if (!FileExists(arquivo)) throw Exception("Arquivo não existe !!!");
  arqXML = arquivo;
  TArquivoFornecedor lido = LeArquivoFornecedor(arquivo, FNFe);
  FBytes = std::move(lido.arquivado);
  const TXmlFornecedor& xml = lido.xml;
  const nfe::TNFe& n = FNFe;
  FChave = xml.chave;
  FTemDocumento = true;
  if (n.Ide.tpAmb == nfe::taHomologacao) throw Exception(kNotaHomologacao);
  fil = DM->PegaFil(xml.destinatario);
  if (fil == 0)
    throw Exception(
        "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada !!!");
  FEmitente = xml.emitente;
  BuscaFornecedor();
  ConfereDuplicata();
  FXmlVld = "S";
  if (CanceladaOuDenegada(n.procNFe.cStat)) throw Exception(kNotaCanceladaOuDenegada);
  // An authorisation without its protocol number is none, as the XML swap judges it.
  if (!NotaChancelada(n)) {
    TModalResult r = MessageDlg(std::string(kNotaSemChancela) + "\r\nDevo continuar a importação?",
                                TMsgDlgType::mtConfirmation, mbYesNo);
    if (r != mrYes) throw Exception("Cancelado pelo Usuário");
    FXmlVld = "N";
  }
}

void TEntCab::ConfereDuplicata() {
  const nfe::TNFe& n = FNFe;
  // The same note entered before: the same supplier, number and series, or the same access key.
  std::string onde = "(e.EntFor=" + FormatFloat("######0", FFor->cod) + "   and e.EntNot=" +
                     std::to_string(n.Ide.nNF) + "   and (e.EntNotSer+0)=" + std::to_string(n.Ide.serie) + ")";
  if (!Trim(n.procNFe.chNFe).empty()) onde += " or e.EntChv=" + QuotedStr(Trim(n.procNFe.chNFe));
  if (!FChave.empty())
    onde += " or e.EntChvUni=" + QuotedStr(FChave) + " or e.EntNotUni=" + QuotedStr(NotaUnica(FChave));
  DM->FazConsult(
      "select e.EntTot,e.EntDat,e.EntIde,e.EntTipEnt,e.EntNot,count(*) as EntSum from cdent000 e left outer join "
      "cdent00d d on (d.EntIde=e.EntIde) where " + onde);
  if (!DM->qrConsult.Active()) throw Exception("Erro na consulta de notas já lançadas, tente mais tarde !!!");
  if (TemLinha(DM->qrConsult) && !DM->qrConsult.FieldByName("EntIde").IsNull())
    throw Exception("A Nota " + std::to_string(n.Ide.nNF) + "\r\n" + "no valor total de R$ " +
                    FormatFloat("###,###,##0.00", D(n.Total.ICMSTot.vNF)) + "\r\n" + "de " + n.Emit.xNome + "\r\n" +
                    "já foi lançada anteriormente, em " +
                    FormatDateTime("dd-mm-yyyy", Dat(DM->qrConsult, "EntDat")) + ", sob número " +
                    FormatFloat("###,###,##0", Int(DM->qrConsult, "EntIde")));
}

void TEntCab::Registra() {
  if (!FTemDocumento) throw Exception("Erro na gravação da NFe : nenhuma NF-e carregada");
  // Under the registration's lock (TravaCadastro), and as the transaction's first read: a supplier
  // another workstation registered since the check is this note's supplier too.
  if (FFor->cod == 0) BuscaFornecedor();
  const nfe::TNFe& n = FNFe;
  const nfe::TEmit& e = n.Emit;
  TPessoa& f = *FFor;
  PessoaDoEmitente(f, e, FSemPessoa);
  int cod = f.cod, codPes = f.codPes;
  int gravou;
  {
    const TColumnLabels rotulos = RotulosDoEmitente();
    gravou = f.grava();
  }
  if (gravou != 0) {
    // The codes a failed save may have taken are not the supplier's.
    f.cod = cod;
    f.codPes = codPes;
    // Why, as the server said it: a value of the emitter the register cannot take names its
    // field and where it came from in the XML.
    const std::string porque = f.ErroGravacao();
    throw Exception("Erro na gravação da NFe : o fornecedor não pôde ser gravado" +
                    (porque.empty() ? std::string() : "\r\n" + porque));
  }

  tipEnt = "X";
  chv = n.procNFe.chNFe;
  prt = n.procNFe.nProt;
  datEnt = Now();
  notSer = n.Ide.serie;
  notNum = n.Ide.nNF;
  datEmi = n.Ide.dEmi;
  datSai = n.Ide.dSaiEnt;
  if (n.infNFe.Versao() < 4) indPag = static_cast<int>(StrToIntDef(nfe::IndicadorPagamentoToStr(n.Ide.indPag), 0));
  const nfe::TICMSTot& t = n.Total.ICMSTot;
  vcoVal = D(t.vProd);
  icmBas = D(t.vBC);
  icmVal = D(t.vICMS);
  icmBasST = D(t.vBCST);
  icmValST = D(t.vST);
  icmDeson = D(t.vICMSDeson);
  ipiVal = D(t.vIPI);
  frtVal = D(t.vFrete);
  outVal = D(t.vII + t.vSeg + t.vOutro);
  desVal = D(t.vDesc);
  totVal = D(t.vNF);
  pisVal = D(t.vPIS);
  cofVal = D(t.vCOFINS);
  fat = CondicaoPagamento(n);
  frtTip = static_cast<int>(StrToIntDef(nfe::ModalidadeFreteToStr(n.Transp.modFrete), 9));
  notMod = n.Ide.modelo > 0 ? n.Ide.modelo : 55;
  try {
    Grava();
  } catch (const std::exception& ex) {
    throw Exception(std::string("Erro na gravação da NFe : ") + ex.what());
  }
}

void TEntCab::Grava() {
  const char* m = "#######0.00";
  TPessoa& f = *FFor;
  // What the clerk knows each column by, should the server refuse a value: the note's field.
  const TColumnLabels rotulos{
      {"EntNotDt", "a data de emissão no XML"},
      {"EntVco", "o valor dos produtos do total no XML"},
      {"EntTot", "o valor da nota no XML"},
      {"EntBas", "a base do ICMS do total no XML"},
      {"EntIcm", "o valor do ICMS do total no XML"},
      {"EntBasST", "a base do ICMS ST do total no XML"},
      {"EntIcmST", "o valor do ICMS ST do total no XML"},
      {"EntIcmDeson", "o ICMS desonerado do total no XML"},
      {"EntOut", "as outras despesas do total no XML"},
      {"EntFrt", "o frete do total no XML"},
      {"EntDes", "o desconto do total no XML"},
      {"EntIpi", "o valor do IPI do total no XML"},
      {"EntPis", "o valor do PIS do total no XML"},
      {"EntCof", "o valor da COFINS do total no XML"},
      {"EntNot", "o número da nota no XML"},
      {"EntNotSer", "a série da nota no XML"},
      {"EntNotMod", "o modelo da nota no XML"},
      {"EntChv", "a chave de acesso do protocolo no XML"},
      {"EntPrtAut", "o número do protocolo no XML"},
      {"EntArq", "o nome do arquivo XML"},
  };
  std::string forCod = FormatFloat("######0", f.cod);
  bool novo = ide == 0;
  std::string s = std::string(novo ? "insert into cdent000 set " : "update cdent000 set ") + " EntFor=" + forCod +
                  ",EntCpe=" + FormatFloat("######0", f.codPes) + ",EntNotDt=" + Data(datEmi) +
                  ",EntFil=" + std::to_string(fil) + ",EntVco=" + Num(m, vcoVal) + ",EntTot=" + Num(m, totVal) +
                  ",EntBas=" + Num(m, icmBas) + ",EntIcm=" + Num(m, icmVal) + ",EntBasST=" + Num(m, icmBasST) +
                  ",EntIcmST=" + Num(m, icmValST) + ",EntIcmDeson=" + Num(m, icmDeson) + ",EntOut=" + Num(m, outVal) +
                  ",EntFrt=" + Num(m, frtVal) + ",EntDes=" + Num(m, desVal) + ",EntIpi=" + Num(m, ipiVal) +
                  ",EntNot=" + Num("#######0", notNum) + ",EntNotSer=" + QuotedStr(std::to_string(notSer)) +
                  ",EntChv=" + QuotedStr(chv) + ",EntPrtAut=" + QuotedStr(prt) + ",EntTip=" + QuotedStr("N") +
                  ",EntTipEnt=" + QuotedStr(tipEnt) + ",EntFrtTip=" + std::to_string(frtTip) +
                  ",EntNotMod=" + std::to_string(notMod) + ",EntPis=" + Num(m, pisVal) + ",EntCof=" + Num(m, cofVal);
  if (!fat.empty()) s += ",EntFat=" + QuotedStr(fat);
  // The note's key is unique in its branch, and the note itself (emitter, series, number) is
  // unique whatever its key: a second workstation importing the same note at the same time, or
  // a copy of it sent again under another key, is refused here, whatever both found before.
  if (novo && !FChave.empty()) s += ",EntChvUni=" + QuotedStr(FChave) + ",EntNotUni=" + QuotedStr(NotaUnica(FChave));
  if (novo) {
    datEnt = Now();
    // A supplier's NF-e of goods is merchandise: the return to the supplier lists it so.
    s += ",EntDat=" + Data(datEnt) + ",EntTipLnc=" + QuotedStr("M");
  } else {
    s += " where EntIde=" + std::to_string(ide);
  }
  if (!DM->FazGeral(s, 'E')) throw Exception("Erro de Gavação do Cabeçario da Nota");
  // The new entry is the row this very insert made, whatever other entries share its supplier
  // and number.
  if (novo) ide = static_cast<int>(DM->dbQUIREL.LastInsertId());

  std::string sIde = std::to_string(ide);
  // The entry's titles are replaced. A new entry has none: its delete would only lock the gap of
  // the titles' index where every new entry's titles go, and two workstations importing at once,
  // each holding that gap and inserting into it, would deadlock (one of them refused). Titles an
  // older entry left under this number are still replaced.
  bool apaga = !novo;
  if (novo) {
    if (!DM->FazGeral("select count(*) as n from cdfor00p where ForCod=" + forCod + "   and ForIde=" + sIde, 'A'))
      throw Exception("Os títulos da nota não puderam ser gravados");
    apaga = Int(DM->qrGeral, "n") > 0;
  }
  if (apaga && !DM->FazGeral("delete from cdfor00p where ForCod=" + forCod + "   and ForIde=" + sIde, 'E'))
    throw Exception("Os títulos da nota não puderam ser gravados");
  const nfe::TDupCollection& dups = FNFe.Cobr.Dup;
  for (int p = 1; p <= dups.Count(); ++p) {
    const nfe::TDupCollectionItem& d = dups[p - 1];
    if (d.vDup.Raw() == 0) continue;
    std::string tit = d.nDup;
    int64_t len = Length(Trim(tit));
    if (len > 15) tit = Copy(d.nDup, len - 14, 15);
    const std::string duplicata = "da duplicata " + Trim(d.nDup) + " no XML";
    const TColumnLabels titulo{{"ForVal", "o valor " + duplicata},
                               {"ForDtv", "o vencimento " + duplicata},
                               {"ForTit", "o número " + duplicata}};
    if (!DM->FazGeral("insert into cdfor00p set ForCod=" + forCod + ",ForDoc=" + FormatFloat("######0", notNum) +
                          ",ForIde=" + sIde + ",ForTit=" + QuotedStr(tit) + ",ForTip=" + QuotedStr("DM") +
                          ",ForDes=" + FormatFloat("######0", p) + ",ForDtv=" + Data(d.dVenc) +
                          ",ForFil=" + std::to_string(fil) + ",ForVal=" + Num(m, D(d.vDup)) +
                          ",ForDti=" + Data(datEnt),
                      'E'))
      throw Exception("Os títulos da nota não puderam ser gravados");
  }

  if (!arqXML.empty()) {
    // The archive keeps the file's bytes exactly as they came, whatever their encoding.
    Variant xml(FBytes);
    xml.blob = true;
    const TVigiaFalha vigia(*DM);
    if (!DM->FazGeral("replace into cdent00x set EntFil=" + std::to_string(fil) + ",EntIde=" + sIde +
                          ",EntArq=" + QuotedStr(ExtractFileName(arqXML)) + ",EntAut=" + QuotedStr(FXmlVld) +
                          ",EntXml=" + SqlLiteral(xml),
                      'E'))
      throw Exception(vigia.Mensagem("O arquivo XML não pode ser arquivado neste instante,\r\ntente mais tarde !!!"));
  }
}

void TEntCab::ApagaArquivo() {
  if (!arqXML.empty()) DeleteFile(arqXML);
}
