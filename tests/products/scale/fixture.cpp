/*
 * Gives a test a scratch folder that lasts as long as its PastaTemp object, a load to generate
 * from, and readers that turn the generated files back into bytes or lines. A test fills a
 * TCargaBal, has it write into the folder, and must read the results before the PastaTemp goes out
 * of scope and takes them with it. The readers report problems as non-fatal test failures and
 * still return what they could read.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

// A name nobody else has (mkdtemp): a run of another checkout at the same time never writes or
// removes it.
PastaTemp::PastaTemp() {
  // mkdtemp needs the six X at the end and overwrites them in place, so after the call this same
  // buffer holds the real path.
  std::string modelo = (fs::temp_directory_path() / "quirel-balanca-XXXXXX").string();
  if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp: " + modelo);
  caminho_ = modelo;
}

PastaTemp::~PastaTemp() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the whole test program.
  fs::remove_all(caminho_, ec);
}

std::vector<std::string> PastaTemp::Arquivos() const {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(caminho_)) r.push_back(e.path().filename().string());
  // Directory iteration has no defined order; sorting lets a test compare the result with a fixed
  // list.
  std::sort(r.begin(), r.end());
  return r;
}

std::string LerArquivo(const std::string& caminho) {
  // Binary mode stops the stream from translating CR LF, which LinhasDe has to see.
  std::ifstream f(caminho, std::ios::binary);
  EXPECT_TRUE(f.good()) << caminho;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> LinhasDe(const std::string& caminho) {
  const std::string t = LerArquivo(caminho);
  std::vector<std::string> r;
  size_t i = 0;
  // "ab\r\ncd\r\n" gives "ab" and "cd"; an empty file gives no lines and no failure.
  while (i < t.size()) {
    const size_t fim = t.find("\r\n", i);
    if (fim == std::string::npos) {
      ADD_FAILURE() << caminho << ": last line without CR LF";
      r.push_back(t.substr(i));
      break;
    }
    r.push_back(t.substr(i, fim - i));
    i = fim + 2;
  }
  return r;
}

std::vector<std::string> NomesGerados(const TCargaBal& bal) {
  std::vector<std::string> r;
  for (const auto& item : bal.ArquivosGerados()) r.push_back(fs::path(item.text).filename().string());
  return r;
}

void CargaExemplo(TCargaBal& bal) {
  TCargaBalItem* q = bal.Produtos.New();
  q->Setor.Codigo = 3;
  q->Setor.Descricao = "FRIOS";
  q->ModeloEtiqueta = 1;
  q->Tipo = tpvPeso;
  q->Codigo = 1234;
  // Raw currency counts ten-thousandths: 399000 is 39,90.
  q->ValorVenda = Currency::FromRaw(399000);
  q->Validade = 10;
  q->Descricao = "Queijo Minas Frescal";
  q->InformacaoExtra.Observacao = "Manter refrigerado";
  q->InformacaoExtra.Receita = "Leite pasteurizado, sal e coalho.";
  q->Tecla = 12;
  auto& n = q->Nutricional;
  n.Codigo = 1234;
  n.Descricao = "1 Fatia ou 30 gramas";
  n.Qtd = 30;
  n.UndPorcao = tpGramas;
  n.PartInteira = 1;
  n.PartDecimal = tpPara12;
  n.MedCaseira = tpFatia;
  n.ValorEnergetico = 85;
  n.Carboidrato = Currency::FromRaw(12000);
  n.Proteina = Currency::FromRaw(54000);
  n.GorduraTotal = Currency::FromRaw(63000);
  n.GorduraSaturada = Currency::FromRaw(39000);
  n.Sodio = Currency::FromInt(156);
  q->Tara.Codigo = 2;
  q->Tara.Descricao = "Bandeja P";
  q->Tara.Valor = Currency::FromRaw(150);
  q->Fornecedor.Codigo = 7;
  q->Fornecedor.Observacao = "Laticinio Boa Vista";
  q->Fornecedor.Descricao1 = "Rua A, 1";
  q->Fornecedor.Descricao2 = "Cidade";
  q->CodigoTara = 2;
  q->CodigoFornecedor = 7;
  q->EAN13Fornecedor = "7891234567895";

  TCargaBalItem* p = bal.Produtos.New();
  p->ModeloEtiqueta = 1;
  p->Tipo = tpvUnidade;
  p->Codigo = 56;
  p->ValorVenda = Currency::FromRaw(125000);
  p->Validade = 3;
  p->Descricao = "Pão de Queijo";

  TCargaBalItem* a = bal.Produtos.New();
  a->Setor.Codigo = 4;
  a->Setor.Descricao = "AÇOUGUE";
  a->ModeloEtiqueta = 1;
  a->Tipo = tpvPeso;
  a->TipoValidade = tpvMeses;
  a->Codigo = 777;
  a->ValorVenda = Currency::FromRaw(12345000);
  a->Validade = 5;
  a->Descricao = "Alcatra Bovina";
  a->InformacaoExtra.Codigo = 9;
  a->InformacaoExtra.Receita = "ok";
  a->Tecla = 5;
}
