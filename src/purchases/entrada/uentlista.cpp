// Deleting, exporting, replacing the XML of, and moving an entry: each in one transaction.
#include "purchases/entrada/uentlista.h"

#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "nfe/nfe.h"
#include "platform/ui/forms.h"
#include "platform/os/os.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentregras.h"

using namespace udm;

namespace {

// Where the XML of deleted entries is kept, under the program's data folder.
const char* const kPastaExcluidas = "c:\\pelmo\\quirel\\ret\\dat\\EntradasExcluidas\\";

// A file name that may take `xml` without losing another document: no file there yet, or one of
// the same bytes.
bool Livre(const std::string& destino, const std::string& xml) {
  if (!FileExists(destino)) return true;
  try {
    return LoadRegularFile(destino, static_cast<int64_t>(xml.size())) == xml;
  } catch (const std::exception&) {
    return false;
  }
}

// Keeps the supplier's XML of entry `ide` in the folder of the deleted and replaced entries'
// XMLs, named by its access key ("<chave>-nfe.xml", "<chave>-<sufixo>-nfe.xml"; an entry without
// a key by its number). A file of that name holding other bytes stays: this copy then takes the
// entry's number too, and a counter after it when that name is taken as well. Exception when it
// could not be written.
void GuardaXml(int ide, const std::string& chave, const std::string& xml, const std::string& sufixo = "") {
  const std::string pasta = PastaDeTrabalho(MapPath(kPastaExcluidas));
  const std::string numero = "entrada-" + std::to_string(ide);
  std::string base = chave.size() == 44 && SoDigitos(chave) ? chave : numero;
  if (!sufixo.empty()) base += "-" + sufixo;
  std::string destino = pasta + NomeDeArquivo(base + "-nfe.xml");
  for (int n = 1; !Livre(destino, xml); ++n)
    destino = pasta + NomeDeArquivo(base + "-" + numero + (n > 1 ? "-" + std::to_string(n) : "") + "-nfe.xml");
  TAtomicFile f(destino);
  f.Write(xml);
  f.Commit();
}

// What identifies an entry's note, as the replacement of its XML judged it and finds it again
// under the entry's lock.
struct TNotaDaEntrada {
  std::string fil, forn, num, serie, tot, chv, chvUni;
  bool operator==(const TNotaDaEntrada&) const = default;
};
const char* const kColunasNota = "EntFil,EntFor,EntNot,EntNotSer,EntTot,EntChv,EntChvUni";
template <class F>
TNotaDaEntrada NotaDaEntrada(F txt) {
  return {txt("EntFil"), txt("EntFor"), txt("EntNot"), txt("EntNotSer"),
          txt("EntTot"), txt("EntChv"), txt("EntChvUni")};
}

// The refusal of a note addressed to branch `destino` for an entry of branch `filial` ("" when it
// is that branch's): its stock, ICMS credit and payables belong to the branch it names, so an
// entry keeps the branch of its note, whether its XML comes in or the entry would move.
std::string RecusaFilialDaNota(int destino, int filial) {
  if (destino == filial) return "";
  return "Esta Nota Fiscal Eletrônica é destinada à filial " + std::to_string(destino) + ", não à filial " +
         std::to_string(filial) + " desta entrada !!!";
}

// The branch the archived XML of an entry is addressed to, its recipient as the import found
// it; 0 when the archive names none of the shop's branches or cannot be read (an entry typed by
// hand has none).
int FilialDoXmlArquivado(const std::string& xml) {
  if (xml.empty()) return 0;
  nfe::TNFe n;
  try {
    // Read as the import judged it: the elements of its tree in their layout places, never text
    // inside comments nor a group out of its place.
    n.SetXMLString(TextoArquivadoParaLeitor(xml));
  } catch (const std::exception&) {
    return 0;
  }
  const std::string destinatario = SoNumeros(n.Dest.CNPJCPF);
  return destinatario.empty() ? 0 : DM->PegaFil(destinatario);
}

// Why the document read from `arquivo` is not the entry's own authorised note ("" when it is).
std::string ConfereTroca(const TNotaDaEntrada& e, int ide, double tot, const std::string& cpfj, TDateTime dat,
                         const nfe::TNFe& n, const TXmlFornecedor& xml) {
  const bool comProtocolo = !n.procNFe.chNFe.empty();
  if (n.Ide.tpAmb == nfe::taHomologacao || (comProtocolo && n.procNFe.tpAmb == nfe::taHomologacao))
    return kNotaHomologacao;
  const int destino = DM->PegaFil(xml.destinatario);
  if (destino == 0)
    return "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada";
  // The note of another branch is not this entry's: its stock, credits and books are that branch's
  // (the recipient names the branch as the import finds it).
  if (std::string recusa = RecusaFilialDaNota(destino, StrToIntDef(Trim(e.fil), 0)); !recusa.empty()) return recusa;
  if (xml.emitente != SoNumeros(cpfj)) return "XML não correspondo a este fornecedor !!!";
  // The entry's own note: its key when it has one, else its series (and the number below).
  const std::string chave = ChaveDaEntrada(e.chvUni, e.chv);
  if (!chave.empty() && xml.chave != chave)
    return "A chave de acesso do XML não é a da entrada (XML: " + xml.chave + ", entrada: " + chave + ")";
  if (int64_t serie = 0; TryStrToInt(Trim(e.serie), serie) && serie != n.Ide.serie)
    return "Série da nota fiscal difere com a da entrada";
  std::string outras = "(e.EntFor=" + FormatFloat("######0", StrToIntDef(e.forn, 0)) +
                       "   and e.EntNot=" + std::to_string(n.Ide.nNF) + ") or e.EntChvUni=" + QuotedStr(xml.chave) +
                       " or e.EntChv=" + QuotedStr(xml.chave);
  DM->FazConsult("select e.EntIde from cdent000 e where (" + outras + ") and e.EntIde<>" + std::to_string(ide));
  if (TemLinha(DM->qrConsult)) return "Esta nota já foi lançada em outra entrada!!!";
  if (n.Ide.nNF != StrToIntDef(e.num, -1)) return "Número da nota fiscal difere com o da entrada";
  const nfe::TICMSTot& t = n.Total.ICMSTot;
  if (Centavos(tot) != Centavos(t.vProd.ToDouble()) && Centavos(tot) != Centavos(t.vNF.ToDouble()))
    return "Total da Nota difere da capa da nota lançada em " + FormatDateTime("dd-mm-yyyy", dat) + "\r\n";
  if (CanceladaOuDenegada(n.procNFe.cStat)) return kNotaCanceladaOuDenegada;
  // Authorised: the status of use granted and the protocol's number.
  if (!NotaChancelada(n)) return kNotaSemChancela;
  return "";
}

}  // namespace

std::string PastaEntradasExcluidas() { return MapPath(kPastaExcluidas); }

std::string ExcluiEntrada(int ide) {
  const std::string id = std::to_string(ide);
  const std::string falha = "Exclusão não pôde ser executada, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // The header as it stands, locked: a workstation processing the entry holds it until its
    // commit, and then this one sees it processed; one processing later waits and finds it gone.
    TTravaEntrada cab(t, ide);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    const std::string fil = cab.Txt("EntFil"), forn = cab.Txt("EntFor");
    // A title being paid meanwhile is waited for, and then counts.
    if (!t.Abre("select count(*) as n from cdfor00p where ForCod=" + forn + " and ForIde=" + id +
                " and (ForSit='P' or ForVap>0 or ForDtp is not null) for update"))
      return falha;
    if (Int(DM->qrGeral, "n") > 0) return "Entrada com título pago, exclusão impossível !!!";
    // The supplier's XML is kept before its archived copy goes: the file first, the rows after.
    if (!t.Abre("select x.EntXml,e.EntChv from cdent00x x join cdent000 e on (e.EntIde=x.EntIde) where x.EntFil=" +
                fil + " and x.EntIde=" + id))
      return falha;
    if (TemLinha(DM->qrGeral) && !DM->qrGeral.FieldByName("EntXml").IsNull()) {
      const std::string xml = DM->qrGeral.FieldByName("EntXml").AsString();
      const std::string chave = Trim(Txt(DM->qrGeral, "EntChv"));
      try {
        GuardaXml(ide, chave, xml);
      } catch (const std::exception& e) {
        return std::string("O XML da entrada não pôde ser guardado (") + ExceptionText(e) + "); nada foi excluído !!!";
      }
    }
    for (const std::string& s : {"delete from cdent000  where EntIde=" + id,
                                 "delete from cdent00d  where EntIde=" + id,
                                 "delete from cdent00do where EntFil=" + fil + " and EntIde=" + id,
                                 "delete from cdent00x  where EntFil=" + fil + " and EntIde=" + id,
                                 "delete from cdfor00p  where ForCod=" + forn + " and ForIde=" + id,
                                 "delete from cdicm001 where IcmFil=" + fil + " and IcmIde=" + id})
      if (!t.Executa(s)) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    if (!t.Confirma()) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    return "";
  } catch (const std::exception&) {
    return falha;
  }
}

bool ExportaXmlEntrada(int fil, int ide, const std::string& arquivo, std::string* gravado) {
  DM->FazConsult("select x.EntXml,e.EntChvUni,e.EntChv from cdent00x x left outer join cdent000 e on "
                 "(e.EntIde=x.EntIde) where x.EntFil=" + std::to_string(fil) + " and x.EntIde=" + std::to_string(ide));
  if (!TemLinha(DM->qrConsult) || DM->qrConsult.FieldByName("EntXml").IsNull()) return false;
  try {
    const std::string reserva = NomeXmlDaEntrada("", ChaveDaEntrada(Txt(DM->qrConsult, "EntChvUni"),
                                                                    Txt(DM->qrConsult, "EntChv")), ide);
    // The document as it was judged: one archived before its comments were left out goes
    // without them now.
    const std::string escrito =
        GravaXmlExportado(arquivo, reserva, DocumentoArquivado(DM->qrConsult.FieldByName("EntXml").AsString()));
    if (gravado) *gravado = escrito;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string GravaXmlExportado(const std::string& arquivo, const std::string& reserva, const std::string& xml) {
  try {
    SaveFile(arquivo, xml);
    return arquivo;
  } catch (const EFileNameRefused&) {
    const std::string outro = ExtractFilePath(arquivo) + NomeDeArquivo(reserva);
    if (NomeDeArquivo(reserva).empty() || outro == arquivo) throw;
    if (!Livre(outro, xml))
      throw Exception("A pasta não aceita o nome " + ExtractFileName(arquivo) + " e já tem outro arquivo " +
                      ExtractFileName(outro));
    // The same document there already counts as written.
    if (!FileExists(outro)) SaveFile(outro, xml);
    return outro;
  }
}

std::string ChaveDaEntrada(const std::string& chaveUnica, const std::string& chaveProtocolo) {
  for (const std::string& c : {Trim(chaveUnica), Trim(chaveProtocolo)})
    if (c.size() == 44 && SoDigitos(c)) return c;
  return "";
}

std::string NomeXmlExportado(const std::string& guardado, const std::string& chave, const std::string& reserva) {
  // A stored name cut short ("..._v4.00-procNFe.x") or without the extension is no XML's name.
  const std::string proprio = NomeDeArquivo(Trim(guardado));
  if (proprio.size() > 4 && SameText(proprio.substr(proprio.size() - 4), ".xml")) return proprio;
  const std::string c = ChaveDaEntrada(chave, "");
  return c.empty() ? reserva : c + "-nfe.xml";
}

std::string NomeXmlDaEntrada(const std::string& guardado, const std::string& chave, int ide) {
  return NomeXmlExportado(guardado, chave, "entrada-" + std::to_string(ide) + "-nfe.xml");
}

TExportacaoXml::TExportacaoXml(const std::string& pasta) : pasta_(IncludeTrailingPathDelimiter(MapPath(pasta))) {}

std::string TExportacaoXml::Grava(const std::string& guardado, const std::string& chave, int ide,
                                  const std::string& xml) {
  const std::string proprio = NomeXmlDaEntrada(guardado, chave, ide), reserva = NomeXmlDaEntrada("", chave, ide);
  auto livre = [&](const std::string& nome) { return !usados_.count(LowerCase(nome)) && Livre(pasta_ + nome, xml); };
  for (const std::string& nome : {proprio, reserva}) {
    if (!livre(nome)) continue;
    std::string escrito = nome;
    // The same document there already counts as written; a name the folder refuses gives way
    // to the key's, when that one is free.
    if (!FileExists(pasta_ + nome))
      escrito = ExtractFileName(GravaXmlExportado(pasta_ + nome, nome != reserva && livre(reserva) ? reserva : "", xml));
    usados_.insert(LowerCase(escrito));
    return escrito;
  }
  return "";
}

std::string TrocaXmlEntrada(int ide, int fil, const std::string& arquivo,
                            const std::function<bool(const std::string&)>& confirma) {
  const std::string id = std::to_string(ide);
  DM->FazConsult("select e.EntFil,e.EntFor,e.EntNot,e.EntNotSer,e.EntTot,e.EntChv,e.EntChvUni,e.EntDat,p.PesCPFJ,"
                 "x.EntIde as ArqIde,x.EntArq from cdent000 e left outer join cdfor000 f on (f.ForCod=e.EntFor) "
                 "left outer join cdpes000 p on (p.PesCod=f.ForCad) left outer join cdent00x x on "
                 "(x.EntFil=e.EntFil and x.EntIde=e.EntIde) where e.EntIde=" + id);
  if (!TemLinha(DM->qrConsult)) return "Entrada não encontrada !!!";
  TSQLQuery& q = DM->qrConsult;
  const TNotaDaEntrada vista = NotaDaEntrada([&](const char* c) { return Txt(q, c); });
  const TDateTime dat = Dat(q, "EntDat");
  const std::string cpfj = Trim(Txt(q, "PesCPFJ")), arquivada = Trim(Txt(q, "EntArq"));
  const bool substitui = !q.FieldByName("ArqIde").IsNull();
  nfe::TNFe n;
  TArquivoFornecedor lido;
  try {
    if (!FileExists(arquivo)) return "Erro ao importar NF-e : Arquivo não existe !!!";
    // Read and judged as an import reads and judges it.
    lido = LeArquivoFornecedor(arquivo, n);
  } catch (const std::exception& e) {
    return std::string("Erro ao importar NF-e : ") + ExceptionText(e);
  }
  if (std::string recusa = ConfereTroca(vista, ide, Flt(q, "EntTot"), cpfj, dat, n, lido.xml); !recusa.empty())
    return recusa;
  if (substitui &&
      !confirma("A entrada " + FormatFloat("##0000", ide) + " já tem o XML \"" + arquivada + "\" arquivado.\r\n" +
                "Trocar pelo XML \"" + ExtractFileName(arquivo) + "\"? O XML arquivado será guardado em " +
                PastaEntradasExcluidas() + "."))
    return "Cancelado pelo Usuário";

  const TVigiaFalha vigia(*DM);
  const std::string falha = "O arquivo XML não pode ser arquivado neste instante, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // The entry as it stands, locked: deleted or moved to another branch meanwhile it takes no
    // XML; one whose note changed is judged again from a new look.
    TTravaEntradaNaFilial cab(t, ide, fil, kColunasNota);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    if (NotaDaEntrada([&](const char* c) { return cab.Txt(c); }) != vista)
      return "A entrada foi alterada em outra estação; reabra a tela.";
    // The XML archived now (another workstation may have replaced it too) is kept before its row
    // goes: the file first, the rows after.
    if (!t.Abre("select EntXml from cdent00x where EntIde=" + id + " for update")) return falha;
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) {
      if (DM->qrGeral.FieldByName("EntXml").IsNull()) continue;
      const std::string antigo = DM->qrGeral.FieldByName("EntXml").AsString();
      if (antigo == lido.arquivado) continue;
      try {
        GuardaXml(ide, ChaveDaEntrada(vista.chvUni, vista.chv), antigo, "substituido");
      } catch (const std::exception& e) {
        return std::string("O XML arquivado da entrada não pôde ser guardado (") + ExceptionText(e) +
               "); nada foi trocado !!!";
      }
    }
    Variant xml(lido.arquivado);
    xml.blob = true;
    if (!t.Executa("delete from cdent00x where EntIde=" + id) ||
        !t.Executa("insert into cdent00x set EntIde=" + id + ",EntFil=" + cab.Txt("EntFil") +
                   ",EntArq=" + QuotedStr(ExtractFileName(arquivo)) + ",EntAut=" + QuotedStr("S") +
                   ",EntXml=" + SqlLiteral(xml)) ||
        !t.Confirma())
      return t.ConexaoPerdida() ? kConexaoPerdida : vigia.Mensagem(falha);
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
  DeleteFile(arquivo);
  return "";
}

std::string TrocaFilialEntrada(int ide, int filNova) {
  const std::string id = std::to_string(ide), f = std::to_string(filNova);
  const TVigiaFalha vigia(*DM);
  const std::string falha = "Alterações não puderam ser executadas, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // Only an unprocessed entry moves: the stock a processed one added stays in its branch.
    TTravaEntrada cab(t, ide);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    const std::string ant = cab.Txt("EntFil"), forn = cab.Txt("EntFor");
    // An entry taken in from its supplier's XML stays in the branch the note is addressed to, as
    // the import put it there: read under the lock, so an XML swapped in meanwhile counts.
    if (!t.Abre("select EntXml from cdent00x where EntIde=" + id)) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    std::vector<std::string> arquivados;
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      if (!DM->qrGeral.FieldByName("EntXml").IsNull())
        arquivados.push_back(DM->qrGeral.FieldByName("EntXml").AsString());
    for (const std::string& xml : arquivados)
      if (const int destino = FilialDoXmlArquivado(xml); destino != 0)
        if (std::string recusa = RecusaFilialDaNota(destino, filNova); !recusa.empty()) return recusa;
    if (!t.Ok()) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    for (const std::string& s : {"update cdent000 set EntFil=" + f + " where EntIde=" + id,
                                 "update cdent00d set EntFil=" + f + " where EntIde=" + id,
                                 "update cdent00do set EntFil=" + f + " where EntFil=" + ant + " and EntIde=" + id,
                                 "update cdent00x set EntFil=" + f + " where EntFil=" + ant + " and EntIde=" + id,
                                 "update cdicm001 set IcmFil=" + f + " where IcmFil=" + ant + " and IcmIde=" + id,
                                 "update cdfor00p set ForFil=" + f + " where ForCod=" + forn + " and ForIde=" + id})
      if (!t.Executa(s)) return vigia.Mensagem(falha);
    return t.Confirma() ? "" : vigia.Mensagem(falha);
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
}
