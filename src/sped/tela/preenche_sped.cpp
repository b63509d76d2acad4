#include "sped/tela/preenche_sped.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace sped {

namespace {

// Documents per portion of block C: written and freed before the next is read in.
constexpr int kPorcao = 1000;

std::string SqlData(TDateTime d) { return "'" + DateToSQL(d) + "'"; }

// The rows of one statement, read by column name.
class Consulta {
public:
  Consulta(TDM& dm, const std::string& sql, const char* oque) {
    try {
      r_ = dm.dbQUIREL.Run(sql);
    } catch (const EDatabaseError& e) {
      GravaLogErro("Con", sql, e);
      throw EPreencheSped(std::string("Não foi possível ler ") + oque + " do banco de dados: " +
                          e.Message());
    }
    if (auto gancho = AposLeituraDoPreenchimento) gancho(oque);   // a copy: the hook may clear itself
  }
  int Coluna(std::string_view nome) const {
    for (size_t i = 0; i < r_.columns.size(); ++i)
      if (SameText(r_.columns[i].first, nome)) return static_cast<int>(i);
    throw EPreencheSped("Coluna " + std::string(nome) + " ausente na consulta");
  }
  const std::vector<std::vector<::Variant>>& Linhas() const { return r_.rows; }
  size_t Tamanho() const { return r_.rows.size(); }

private:
  TSQLConnection::Result r_;
};

std::string Texto(const std::vector<::Variant>& l, int c) { return Trim(l[static_cast<size_t>(c)].AsString()); }
int64_t Inteiro(const std::vector<::Variant>& l, int c) {
  const ::Variant& v = l[static_cast<size_t>(c)];
  if (v.IsNull()) return 0;
  if (std::holds_alternative<int64_t>(v.v)) return std::get<int64_t>(v.v);
  return StrToIntDef(Trim(v.AsString()), 0);
}
double Numero(const std::vector<::Variant>& l, int c) {
  const ::Variant& v = l[static_cast<size_t>(c)];
  return v.IsNull() ? 0 : v.AsFloat();
}
TDateTime Data(const std::vector<::Variant>& l, int c) {
  const ::Variant& v = l[static_cast<size_t>(c)];
  return v.IsNull() ? 0 : v.AsDateTime();
}

// A municipality code read as a whole number; 0 (with a message) when it is not one.
int64_t Municipio(const std::string& texto, const std::string& quem,
                  std::vector<std::string>& mensagens) {
  std::string t = Trim(texto);
  int64_t n = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
    mensagens.push_back(quem + ": o código do município \"" + t +
                        "\" não é um número; o arquivo leva 0 nesse campo.");
    return 0;
  }
  return n;
}

std::string Digitos(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// A stored phone as the file carries it (area code and number). One that still does not fit
// refuses the file here, naming whose it is and where it is corrected, rather than as a bare
// field of a register.
std::string Telefone(const std::string& guardado, const std::string& registro, const std::string& dono,
                     const std::string& ondeCorrigir) {
  std::string t = TelefoneSped(Digitos(guardado));
  const size_t maior = static_cast<size_t>(TamanhoCampo(registro, "FONE"));
  if (t.size() > maior)
    throw ECampoNaoCabe("(0-" + registro + ") O telefone " + dono + ", \"" + guardado + "\", tem " +
                        std::to_string(t.size()) + " algarismos sem o 0 antes do DDD e o 55 do país, e o campo FONE "
                        "do registro " + registro + " admite " + std::to_string(maior) + " (DDD e número). Corrija-o " +
                        ondeCorrigir + " e gere o arquivo de novo.");
  return t;
}

}  // namespace

std::map<TUnidadeEmbalagem, std::string> CodigosDeUnidade(const std::set<TUnidadeEmbalagem>& unidades) {
  const int64_t maior = TamanhoCampo("0190", "UNID");
  std::map<TUnidadeEmbalagem, std::string> codigos;
  std::set<std::string> tomados;
  auto toma = [&](const TUnidadeEmbalagem& u, const std::string& codigo) {
    if (Length(codigo) > maior || !tomados.insert(codigo).second) return false;
    codigos[u] = codigo;
    return true;
  };
  // A unit alone is its own code, before any pack can take it (one too long for the field is
  // still its own, refused where the file is written, as any code that does not fit).
  for (const auto& u : unidades)
    if (u.embalagem == 1 && !toma(u, u.unidade)) codigos[u] = u.unidade;
  std::vector<TUnidadeEmbalagem> longas;
  for (const auto& u : unidades)
    if (u.embalagem != 1 && !toma(u, u.unidade + std::to_string(u.embalagem))) longas.push_back(u);
  for (const auto& u : longas) {
    if (u.embalagem > 0 && u.embalagem % 1000 == 0 && toma(u, u.unidade + std::to_string(u.embalagem / 1000) + "K"))
      continue;
    for (int64_t n = 1;; ++n) {
      const std::string numero = "#" + std::to_string(n);
      if (toma(u, Copy(u.unidade, 1, std::max<int64_t>(maior - Length(numero), 0)) + numero)) break;
    }
  }
  return codigos;
}

std::string NomeArquivoSped(TDateTime dtIni, int filial) {
  return "SpedFiscal-" + FormatDateTime("yyyymmm", dtIni) + "-filial" + std::to_string(filial) + ".txt";
}

std::string CaminhoArquivoSped(const TPeriodoSped& periodo) {
  return MapPath(std::string(kPastaSpedFiscal) + "\\") + NomeArquivoSped(periodo.SpdDti, periodo.SpdFil);
}

TCodVer VersaoLeiaute(TDateTime dtIni) {
  int a, m, d;
  DecodeDate(dtIni, a, m, d);
  if (a <= 2013) return vlVersao106;  // 007
  if (a >= 2020) return vlVersao113;  // 014
  return static_cast<TCodVer>(vlVersao106 + (a - 2013));
}

bool EAN13Valido(std::string_view codigo) {
  if (codigo.size() != 13) return false;
  int soma = 0;
  for (int i = 0; i < 12; ++i) {
    char c = codigo[static_cast<size_t>(i)];
    if (c < '0' || c > '9') return false;
    soma += (c - '0') * (i % 2 ? 3 : 1);
  }
  char ultimo = codigo[12];
  if (ultimo < '0' || ultimo > '9') return false;
  return (10 - soma % 10) % 10 == ultimo - '0';
}

namespace {

// The statements of the fill for one period and branch.
struct Sentencas {
  explicit Sentencas(const TPeriodoSped& p)
      : fil(std::to_string(p.SpdFil)), ini(SqlData(p.SpdDti)), fin(SqlData(p.SpdDtf)) {}
  std::string fil, ini, fin;

  // The documents of the period and branch.
  std::string Entradas() const {
    return " where e.EntFil=" + fil + " and e.EntDat between " + ini + " and " + fin +
           " and e.EntPrc='S'";
  }
  // A note belongs to the period it was issued in, whenever the authority answered; a note
  // issued in homologation is no document of the shop's and is never declared.
  std::string Notas() const {
    return " where n.NotFil=" + fil + " and n.NotDtEmi between " + ini + " and " + fin +
           " and n.NotSta<>'D' and n.NotSta<>'N' and n.NotSta<>'S' and " + udm::NotaDeProducao("n");
  }
  // Sold items that exist: coupons without items and deleted products give no row.
  static std::string Cupons() {
    return " from cdcup000 c join cdcup00d d on (d.CupPdv=c.CupPdv and d.CupDHA=c.CupDHA and "
           "d.CupTrn=c.CupTrn and d.CupDev='N') join cdpre000 p on (p.PreCod=d.CupInt)";
  }
  std::string CondicaoCupons() const {
    return " where c.CupFil=" + fil + " and c.CupDat between " + ini + " and " + fin +
           " and c.CupTip='V' and c.CupCup<>0 and c.CupDev='N'";
  }

  std::string Participantes() const {
    const std::string campos =
        "select p.PesCod as COD_PART, p.PesNom as NOME, p.PesCPFJ as CPFJ, p.PesCnt as CNT, "
        "c.CidNacIBGE as COD_PAIS, c.CidCod as CIDADE, p.PesDoc as DOC, p.PesCidIBGE as COD_MUN, "
        "p.PesSuf as SUFRAMA, p.PesEnd as ENDERECO, p.PesEndNum as NUM, p.PesCmp as COMPL, "
        "p.PesBai as BAIRRO, p.PesTip as TIPO";
    // A participant whose city is not in the table still gets its register (outer join).
    return campos +
           " from cdent000 e join cdpes000 p on (p.PesCod=e.EntCpe) left join tbcid000 c on "
           "(c.CidCod=p.PesCidIBGE)" +
           Entradas() + " union " + campos +
           " from cdnot000 n join cdpes000 p on (p.PesCod=n.NotCpe) left join tbcid000 c on "
           "(c.CidCod=p.PesCidIBGE)" +
           Notas() + " and n.NotMod<>65 order by COD_PART";
  }
  // The items of the period with every unit and pack they came or went in: one pass over the
  // documents' items gives both the items (0200) and their conversions (0220). The rate is the
  // branch's internal one: the product's row for the branch's state (cdpre00i, "Alíquota"),
  // else its own tax code's, as the branch's sales inside its state are taxed.
  std::string Itens() const {
    return "select p.PreCod as COD_ITEM, p.PreDsc as DESCR_ITEM, p.PreCba as COD_BARRA, p.PreUnd "
           "as UNID_INV, p.PreTipIte as TIPO_ITEM, p.PreNcm as COD_NCM, "
           "if(r.PreCod is null, i.IcmAlq, r.PreIST) as ALIQ_ICMS, "
           "t.UND, t.EMB from (select distinct d.EntCod as COD, d.EntUnd as UND, d.EntEmb as EMB "
           "from cdent000 e join cdent00d d on (d.EntIde=e.EntIde)" +
           Entradas() + " union select distinct d.CupInt, d.CupUnd, d.CupEmb" + Cupons() +
           CondicaoCupons() +
           ") t join cdpre000 p on (p.PreCod=t.COD) left join cdicm000 i on (i.IcmCod=p.PreImp) "
           "left join cdpre00i r on (r.PreCod=p.PreCod and r.PreEst=(select m.CidEst from cdfil000 f "
           "join tbcid000 m on (m.CidCod=f.FilMunIBG) where f.FilCod=" + fil + ")) "
           "order by COD_ITEM, t.UND, t.EMB";
  }
  static std::string Unidades() { return "select TipCod, TipDsc from tbtip003"; }
  std::string Naturezas() const {
    return "select distinct d.EntCFOP as NAT_COD, nat.TipDsc as NAT_DSC from cdent000 e join "
           "cdent00d d on (d.EntIde=e.EntIde) left outer join tbtip026 nat on "
           "(nat.TipCod=cast(d.EntCFOP as unsigned)) where e.EntFil=" +
           fil + " and e.EntDat between " + ini + " and " + fin + " order by NAT_COD";
  }
  std::string Documentos() const {
    return "select 0 as IND_OPER, 1 as IND_EMIT, e.EntCpe as COD_PART, e.EntNotMod as COD_MOD, "
           "'' as STA, e.EntNotSer as SER, e.EntNot as NUM_DOC, e.EntChv as CHV_NFE, e.EntNotDt "
           "as DT_DOC, e.EntDat as DT_E_S, e.EntFat as FAT, e.EntTot as VL_DOC, e.EntIpi as "
           "VL_IPI, e.EntIde as IDE from cdent000 e" +
           Entradas() +
           " union select if(n.NotE_S='E',0,1), 0, n.NotCpe, n.NotMod, n.NotSta, cast(n.NotSer as "
           "CHAR(5)), n.NotNum, substr(n.NotID,4,44), n.NotDtEmi, n.NotDtEmi, 'P', n.NotTot, "
           "n.NotIpi, 0 from cdnot000 n" +
           Notas() + " order by IND_OPER, IND_EMIT, COD_PART, COD_MOD, SER, NUM_DOC";
  }
};

class Preenchimento {
public:
  Preenchimento(TSPEDFiscal& SF, const TPeriodoSped& p, TDM& dm, TModoGeracao modo,
                std::vector<std::string>& mensagens,
                const std::function<void(const std::string&)>& status)
      : SF_(SF), p_(p), dm_(dm), modo_(modo), msg_(mensagens), status_(status), sql_(p) {
    fil_ = std::to_string(p.SpdFil);
  }

  void Executa() {
    Status("Iniciando trabalhos...");
    Inicia();
    TCONTRIB contrib = dm_.PegaDadosContr(p_.SpdFil);
    // Without the taxpayer there is no file to give anybody.
    if (contrib.NOME.empty() && contrib.CNPJ.empty())
      throw EPreencheSped("A filial " + fil_ +
                          " não está no cadastro de filiais, ou o município dela não está na "
                          "tabela de cidades: o arquivo não foi gerado.");
    Status("Gerando Bloco 0 - 01 de 09...");
    Registro0000(contrib);
    Status("Gerando Bloco 0 - 02 de 09...");
    Registro0005(contrib);
    Status("Gerando Bloco 0 - 03 de 09...");
    Registro0100(contrib);
    if (modo_ != TModoGeracao::Vazio) {
      Status("Gerando Bloco 0 - 04 de 09...");
      Participantes();
      Status("Gerando Bloco 0 - 05 de 09...");
      Status("Gerando Bloco 0 - 06 de 09...");
      Status("Gerando Bloco 0 - 07 de 09...");
      Itens();
      Unidades();
      Status("Gerando Bloco 0 - 08 de 09...");
      Naturezas();
      Status("Gerando Bloco 0 - 09 de 09...");
      InformacoesComplementares();
    }
    Status("Gerando Bloco C...");
    Documentos();
    Status("Gerando Bloco E...");
    Apuracao();
    OutrasInformacoes();
  }

private:
  void Status(const std::string& t) {
    if (status_) status_(t);
  }

  void Inicia() {
    SF_.SetDT_INI(p_.SpdDti);
    SF_.SetDT_FIN(p_.SpdDtf);
    SF_.SetPath(kPastaSpedFiscal);
    SF_.SetArquivo(NomeArquivoSped(p_.SpdDti, p_.SpdFil));
    std::string pasta = MapPath(SF_.Path());
    try {
      PastaDeTrabalho(pasta);
    } catch (const Exception& e) {
      throw EPreencheSped("Não foi possível criar a pasta \"" + pasta + "\" do arquivo SPED: " + e.Message());
    }
    SF_.IniciaGeracao();
  }

  void Registro0000(const TCONTRIB& c) {
    TRegistro0000& r = *SF_.Bloco_0().Registro0000New();
    r.COD_VER = VersaoLeiaute(p_.SpdDti);
    int a, m, d;
    DecodeDate(p_.SpdDti, a, m, d);
    if (a > 2020)
      msg_.push_back("O período " + FormatDateTime("mm/yyyy", p_.SpdDti) +
                     " é posterior a 2020: o arquivo leva o leiaute 014, o mais recente que "
                     "este programa conhece.");
    r.COD_FIN = modo_ == TModoGeracao::Substituto ? raSubstituto : raOriginal;
    r.NOME = c.NOME;
    r.CNPJ = Digitos(c.CNPJ);
    r.CPF.clear();
    r.UF = c.UF;
    r.IE = InscricaoSped(c.IE);
    r.COD_MUN = Municipio(c.COD_MUN, "Filial " + fil_, msg_);
    r.IM = c.IM;
    r.SUFRAMA = c.SUFRAMA;
    r.IND_PERFIL = c.PERFIL == "A" ? pfPerfilA : c.PERFIL == "C" ? pfPerfilC : pfPerfilB;
    // The branch register marks an industry with "S", as every other screen reads it.
    r.IND_ATIV = c.IND_ATIV == "S" ? atIndustrial : atOutros;
    // Block 0 always carries the taxpayer's complement and the accountant, movement or not.
    SF_.Bloco_0().Registro0001New()->IND_MOV = imComDados;
  }

  void Registro0005(const TCONTRIB& c) {
    TRegistro0005& r = *SF_.Bloco_0().Registro0005New();
    r.FANTASIA = c.FANTASIA;
    r.CEP = Digitos(c.CEP);
    r.ENDERECO = c.LOGR;
    r.NUM = c.NUM;
    r.COMPL = c.COMPL;
    r.BAIRRO = c.BAIRRO;
    r.FONE = Telefone(c.FONE, "0005", "da filial " + fil_,
                      "com quirel-conecta --filial ARQUIVO (chave FONE do arquivo da filial)");
    r.FAX.clear();
    r.EMAIL = c.EMAIL;
  }

  void Registro0100(const TCONTRIB& c) {
    const TCONTADOR& k = c.CONTADOR;
    TRegistro0100& r = *SF_.Bloco_0().Registro0100New();
    r.NOME = k.NOME;
    r.CPF = Digitos(k.CPF);
    r.CRC = k.CRC;
    r.CNPJ = Digitos(k.CNPJ);
    r.CEP = Digitos(k.CEP);
    r.ENDERECO = k.LOGR;
    r.NUM = k.NUM;
    r.COMPL = k.COMPL;
    r.BAIRRO = k.BAIRRO;
    r.FONE = Telefone(k.FONE, "0100", "do contador da filial " + fil_,
                      "na tela \"Configurações do Sistema\", aba \"Contador\", campo \"Telefone de Contato\"");
    r.FAX.clear();
    r.EMAIL = k.EMAIL;
    // An accountant never configured has no city: 0, which the register's own check reports;
    // "not a number" is for a city typed wrong.
    r.COD_MUN = Trim(k.COD_MUN).empty() ? 0 : Municipio(k.COD_MUN, "Contador da filial " + fil_, msg_);
  }

  void Participantes() {
    Consulta q(dm_, sql_.Participantes(),
               "os participantes");
    const int cCod = q.Coluna("COD_PART"), cNome = q.Coluna("NOME"), cDoc = q.Coluna("CPFJ"),
              cCnt = q.Coluna("CNT"), cPais = q.Coluna("COD_PAIS"), cCid = q.Coluna("CIDADE"),
              cIE = q.Coluna("DOC"), cMun = q.Coluna("COD_MUN"), cSuf = q.Coluna("SUFRAMA"),
              cEnd = q.Coluna("ENDERECO"), cNum = q.Coluna("NUM"), cCmp = q.Coluna("COMPL"),
              cBai = q.Coluna("BAIRRO"), cTipo = q.Coluna("TIPO");
    for (const auto& l : q.Linhas()) {
      TRegistro0150& r = *SF_.Bloco_0().Registro0150New();
      r.COD_PART = Texto(l, cCod);
      r.NOME = Texto(l, cNome);
      // A CNPJ has 14 digits and a CPF 11, whatever the taxpayer flag says.
      std::string doc = Digitos(Texto(l, cDoc));
      if (doc.size() == 14) r.CNPJ = doc;
      else if (doc.size() == 11) r.CPF = doc;
      else if (!doc.empty())
        msg_.push_back("(0-0150) " + r.COD_PART + "-" + r.NOME + ": o CPF/CNPJ \"" + doc +
                       "\" não tem 11 nem 14 dígitos e foi deixado de fora.");
      if (Texto(l, cCnt) == "S") {
        // A natural person's document is the identity document the customer register keeps in
        // that column ("Doc Identidade"), checked there as no registration: one the field cannot
        // carry is left out and said, never a refusal of the whole month.
        const std::string doc = Texto(l, cIE);
        if (PessoaFisica(StrToIntDef(Texto(l, cTipo), -1)) && !ConfereInscricaoEstadual(doc).empty())
          msg_.push_back("(0-0150) " + r.COD_PART + "-" + r.NOME + ": o documento \"" + doc +
                         "\" de pessoa física não cabe no campo IE e foi deixado de fora.");
        else
          r.IE = InscricaoSped(doc);
      }
      std::string mun = Texto(l, cMun);
      if (l[static_cast<size_t>(cCid)].IsNull()) {
        // Unknown city: a Brazilian participant is assumed, and the operator is told.
        r.COD_PAIS = "1058";
        msg_.push_back("(0-0150) " + r.COD_PART + "-" + r.NOME + ": o município \"" + mun +
                       "\" não está na tabela de cidades.");
      } else {
        r.COD_PAIS = Texto(l, cPais);
      }
      r.COD_MUN = StrToIntDef(mun, 0);
      r.SUFRAMA = InscricaoSped(Texto(l, cSuf));
      r.ENDERECO = Texto(l, cEnd);
      r.NUM = Texto(l, cNum);
      r.COMPL = Texto(l, cCmp);
      r.BAIRRO = Texto(l, cBai);
      participantes_.insert(r.COD_PART);
    }
  }

  // The items of the period, each with a conversion (0220) for every other unit or pack it came
  // or went in. Every unit of the month is known before the first code is given, so that the
  // codes are those of the whole file.
  void Itens() {
    Consulta q(dm_, sql_.Itens(), "os itens");
    const int cCod = q.Coluna("COD_ITEM"), cDsc = q.Coluna("DESCR_ITEM"),
              cCba = q.Coluna("COD_BARRA"), cUnd = q.Coluna("UNID_INV"),
              cTip = q.Coluna("TIPO_ITEM"), cNcm = q.Coluna("COD_NCM"),
              cAlq = q.Coluna("ALIQ_ICMS"), cUndDoc = q.Coluna("UND"), cEmb = q.Coluna("EMB");
    // An item row without a unit gives no conversion.
    auto doDocumento = [&](const std::vector<::Variant>& l) -> std::optional<TUnidadeEmbalagem> {
      std::string und = Texto(l, cUndDoc);
      if (und.empty()) return std::nullopt;
      return TUnidadeEmbalagem{und, Inteiro(l, cEmb)};
    };
    for (const auto& l : q.Linhas()) {
      if (std::string inv = Texto(l, cUnd); !inv.empty()) usadas_.insert({inv, 1});
      if (auto u = doDocumento(l)) usadas_.insert(*u);
    }
    codigos_ = CodigosDeUnidade(usadas_);
    TBloco_0& b = SF_.Bloco_0();
    TRegistro0200* r = nullptr;
    int64_t anterior = -1;
    for (const auto& l : q.Linhas()) {
      int64_t cod = Inteiro(l, cCod);
      if (cod != anterior) {
        anterior = cod;
        r = b.Registro0200New();
        r->COD_ITEM = std::to_string(cod);
        r->DESCR_ITEM = Texto(l, cDsc);
        std::string barra = Texto(l, cCba);
        r->COD_BARRA = EAN13Valido(barra) ? barra : "";
        std::string inv = Texto(l, cUnd);
        r->UNID_INV = inv.empty() ? "" : codigos_.at({inv, 1});
        r->TIPO_ITEM = SpedLeTipoItem(SpedZerosEsquerda(Texto(l, cTip), 2));
        r->COD_NCM = Texto(l, cNcm);
        if (!Trim(r->COD_NCM).empty()) r->COD_GEN = r->COD_NCM.substr(0, 2);
        r->ALIQ_ICMS = Numero(l, cAlq);
      }
      // A unit or a pack other than the item's own is a conversion.
      auto u = doDocumento(l);
      if (!u) continue;
      const std::string& unid = codigos_.at(*u);
      if (unid == r->UNID_INV) continue;
      bool repetida = false;
      for (const auto& f : r->Registro0220) repetida = repetida || f.UNID_CONV == unid;
      if (repetida) continue;
      TRegistro0220& f = *b.Registro0220New();
      f.UNID_CONV = unid;
      f.FAT_CONV = static_cast<double>(u->embalagem);
    }
  }

  // Every unit an item or a conversion names, described from the unit table, in the order of
  // their codes.
  void Unidades() {
    Consulta q(dm_, Sentencas::Unidades(), "as unidades");
    std::map<std::string, std::string> descricao;
    for (const auto& l : q.Linhas()) descricao[Texto(l, 0)] = Texto(l, 1);
    std::map<std::string, TUnidadeEmbalagem> porCodigo;
    for (const auto& [u, codigo] : codigos_) porCodigo.emplace(codigo, u);
    for (const auto& [unid, u] : porCodigo) {
      TRegistro0190& r = *SF_.Bloco_0().Registro0190New();
      r.UNID = unid;
      auto d = descricao.find(u.unidade);
      r.DESCR = d != descricao.end() && !d->second.empty() ? d->second : u.unidade;
      if (u.embalagem != 1) r.DESCR += " C/ " + std::to_string(u.embalagem);
    }
  }

  void Naturezas() {
    Consulta q(dm_, sql_.Naturezas(),
               "as naturezas de operação");
    std::set<std::string> vistas;
    for (const auto& l : q.Linhas()) {
      int64_t cfop = StrToIntDef(Texto(l, 0), 0);
      if (cfop <= 0) continue;  // an item without its operation code names no nature
      std::string cod = SpedZerosEsquerda(std::to_string(cfop), 4);
      if (!vistas.insert(cod).second) continue;
      TRegistro0400& r = *SF_.Bloco_0().Registro0400New();
      r.COD_NAT = cod;
      r.DESCR_NAT = Texto(l, 1);
      if (r.DESCR_NAT.empty()) r.DESCR_NAT = "CFOP " + cod;
    }
  }

  void InformacoesComplementares() {
    TRegistro0450* r = SF_.Bloco_0().Registro0450New();
    r->COD_INF = "0";
    r->TXT = "INFORMACOES COMPLEMENTARES DE ENTRADA";
    r = SF_.Bloco_0().Registro0450New();
    r->COD_INF = "1";
    r->TXT = "INFORMACOES COMPLEMENTARES DE SAIDA";
  }

  void Documentos() {
    TBloco_C& b = SF_.Bloco_C();
    // A file without movement declares block C empty: no document without its participants.
    if (modo_ == TModoGeracao::Vazio) return;
    b.RegistroC001New()->IND_MOV = imComDados;
    Consulta q(dm_, sql_.Documentos(),
               "os documentos");
    const int cOper = q.Coluna("IND_OPER"), cEmit = q.Coluna("IND_EMIT"),
              cPart = q.Coluna("COD_PART"), cMod = q.Coluna("COD_MOD"), cSta = q.Coluna("STA"),
              cSer = q.Coluna("SER"), cNum = q.Coluna("NUM_DOC"), cChv = q.Coluna("CHV_NFE"),
              cDoc = q.Coluna("DT_DOC"), cES = q.Coluna("DT_E_S"), cFat = q.Coluna("FAT"),
              cVal = q.Coluna("VL_DOC"), cIpi = q.Coluna("VL_IPI"), cIde = q.Coluna("IDE");
    const size_t total = q.Tamanho();
    size_t feitos = 0;
    for (const auto& l : q.Linhas()) {
      TRegistroC100& r = *b.RegistroC100New();
      r.IND_OPER = SpedLeIndOper(std::to_string(Inteiro(l, cOper)));
      r.IND_EMIT = SpedLeIndEmit(std::to_string(Inteiro(l, cEmit)));
      r.COD_MOD = SpedZerosEsquerda(std::to_string(Inteiro(l, cMod)), 2);
      std::string sta = Texto(l, cSta);
      // A cancelled note is situation 02, a denied one 04; everything else is regular.
      r.COD_SIT = SpedLeSituacao(sta == "C" ? "02" : sta == "G" ? "04" : "00");
      r.SER = Texto(l, cSer);
      r.NUM_DOC = FormatFloat("000000000", static_cast<double>(Inteiro(l, cNum)));
      ConfereIdentificacao(r, Inteiro(l, cIde), Data(l, cDoc));
      r.CHV_NFE = Texto(l, cChv);
      r.DT_DOC = Data(l, cDoc);
      r.DT_E_S = Data(l, cES);
      std::string fat = Texto(l, cFat);
      r.IND_PGTO = SpedLeIndPgto(fat == "V" ? "0" : fat == "P" ? "1" : "2");
      r.IND_FRT = SpedLeIndFrt("9");
      bool anulado = r.COD_SIT == sdCancelado || r.COD_SIT == sdDoctoDenegado;
      std::string part = std::to_string(Inteiro(l, cPart));
      // A consumer's note (NFC-e) names no participant, whoever bought.
      const bool nfce = r.COD_MOD == "65";
      if (anulado) {
        // A cancelled or denied document keeps only its identification.
        r.VL_DOC = 0;
        r.VL_IPI = 0;
      } else {
        r.COD_PART = nfce ? "" : part;
        r.VL_DOC = Numero(l, cVal);
        r.VL_IPI = Numero(l, cIpi);
        if (!nfce && !participantes_.count(part)) {
          msg_.push_back("(C-C100) Documento " + r.NUM_DOC + " série " + r.SER +
                         ": o participante " + part +
                         " não está no cadastro de pessoas; o documento vai sem participante.");
          r.COD_PART.clear();
        }
      }
      ++feitos;
      if (feitos % kPorcao == 0 || feitos == total) {
        SF_.WriteBloco_C(false);
        Status("Gerando Bloco C... " + std::to_string(feitos) + " de " + std::to_string(total) +
               " documentos");
        if (TDM::ProcessMessages) TDM::ProcessMessages();
      }
    }
  }

  // A document's series and number go into the file whole or not at all. One stored longer than
  // C100 admits (a series typed before the entry's box took only what fits) refuses the file
  // naming the document as the clerk finds it: the entry by its supplier, number and date.
  void ConfereIdentificacao(const TRegistroC100& r, int64_t entrada, TDateTime data) {
    const std::pair<const char*, const std::string*> campos[] = {{"SER", &r.SER}, {"NUM_DOC", &r.NUM_DOC}};
    for (const auto& [campo, valor] : campos) {
      const int maior = TamanhoCampo("C100", campo);
      if (maior <= 0 || Length(*valor) <= maior) continue;
      const std::string oque = std::string(campo) == "SER" ? "a série" : "o número";
      const std::string texto = oque + " \"" + *valor + "\" (" + std::to_string(Length(*valor)) +
                                " caracteres), e o campo " + campo + " do registro C100 admite " +
                                std::to_string(maior) + ".";
      if (entrada == 0)
        throw ECampoNaoCabe("(C-C100) A nota emitida " + r.NUM_DOC + " série " + r.SER + " tem " + texto +
                            " O arquivo não foi gerado.");
      std::string fornecedor;
      Consulta f(dm_, "select p.PesCod, p.PesNom from cdent000 e join cdpes000 p on (p.PesCod=e.EntCpe) where e.EntIde=" +
                          std::to_string(entrada), "o fornecedor da entrada");
      if (f.Tamanho()) fornecedor = Texto(f.Linhas()[0], 0) + " - " + Texto(f.Linhas()[0], 1);
      throw ECampoNaoCabe("(C-C100) A entrada " + std::to_string(entrada) + " (fornecedor " +
                          (fornecedor.empty() ? "não cadastrado" : fornecedor) + ", nota " + r.NUM_DOC + " de " +
                          FormatDateTime("dd/mm/yyyy", data) + ") tem " + texto +
                          " O arquivo não foi gerado: a tela de entradas não altera uma entrada já processada.");
    }
  }

  // The assessment of the period's own ICMS: the documents carry no ICMS of their own, so the
  // E110 amounts are zero, as their sum over the C100 lines is.
  void Apuracao() {
    TBloco_E& b = SF_.Bloco_E();
    b.RegistroE001New()->IND_MOV = imComDados;
    TRegistroE100* r = b.RegistroE100New();
    r->DT_INI = p_.SpdDti;
    r->DT_FIN = p_.SpdDtf;
  }

  // From 2013 every file says, in 1010, which registers of block 1 it holds: none here.
  void OutrasInformacoes() {
    if (p_.SpdDti < EncodeDate(2013, 1, 1)) return;
    TBloco_1& b = SF_.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    TRegistro1010* r = b.Registro1010New();
    for (std::string* s : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA,
                           &r->IND_EE, &r->IND_CART, &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1,
                           &r->IND_GIAF3, &r->IND_GIAF4, &r->IND_REST_RESSARC_COMPL_ICMS})
      *s = "N";
  }

  TSPEDFiscal& SF_;
  const TPeriodoSped& p_;
  TDM& dm_;
  TModoGeracao modo_;
  std::vector<std::string>& msg_;
  const std::function<void(const std::string&)>& status_;
  Sentencas sql_;
  std::string fil_;
  std::set<std::string> participantes_;
  // The units named by the items and conversions, and the code of each.
  std::set<TUnidadeEmbalagem> usadas_;
  std::map<TUnidadeEmbalagem, std::string> codigos_;
};

}  // namespace

std::vector<std::string> SentencasPreenchimento(const TPeriodoSped& periodo) {
  Sentencas s(periodo);
  return {s.Participantes(), s.Itens(), Sentencas::Unidades(), s.Naturezas(),
          s.Documentos()};
}

void PreencheSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                  std::vector<std::string>& mensagens,
                  const std::function<void(const std::string&)>& status) {
  // Every generation starts from empty registers, whatever an earlier one left.
  SF.CancelaGeracao();
  SF.SetOnError([&mensagens](const std::string& m) { mensagens.push_back(m); });
  // One moment for the whole file: the participants, the items and the documents are read from
  // one picture of the database, so a document another workstation stores between two reads
  // never comes without its participant. The picture is the server's consistent snapshot, held
  // by a read-only transaction for as long as the fill reads; the connection cannot be made again
  // inside it, so a lost connection stops the fill instead of reading on from another moment.
  TSQLConnection& conexao = dm.dbQUIREL;
  if (conexao.InTransaction())
    throw EPreencheSped("O arquivo SPED não pode ser gerado dentro de outra transação do banco de dados.");
  try {
    conexao.StartSnapshot();
  } catch (const EDatabaseError& e) {
    throw EPreencheSped("Não foi possível ler o banco de dados: " + e.Message());
  }
  // Nothing was written: ending the transaction, however the fill ends, only lets the picture go.
  struct SoltaOMomento {
    TSQLConnection& c;
    ~SoltaOMomento() {
      try {
        c.Rollback();
      } catch (...) {
      }
    }
  } solta{conexao};
  try {
    Preenchimento(SF, periodo, dm, modo, mensagens, status).Executa();
  } catch (...) {
    SF.CancelaGeracao();
    throw;
  }
}

std::string GeraSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                     std::vector<std::string>& mensagens,
                     const std::function<void(const std::string&)>& status) {
  PreencheSped(SF, periodo, dm, modo, mensagens, status);
  if (status) status("Salvando Arquivo SPED");
  const std::string nome = CaminhoArquivoSped(periodo);
  SF.SaveFileTXT();
  // The messages stay beside the file, for whoever opens it later; a file without any has no
  // log, and an older log of the same period goes.
  std::string log = nome.substr(0, nome.size() - ExtractFileExt(nome).size()) + ".log";
  if (mensagens.empty()) {
    DeleteFile(log);
  } else {
    std::string texto;
    for (const auto& m : mensagens) texto += m + "\r\n";
    SaveFile(log, Utf8ToCp1252(texto));
  }
  return nome;
}

}  // namespace sped
