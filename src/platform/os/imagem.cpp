#include "platform/os/imagem.h"

// jpeglib.h needs the standard types declared first.
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

namespace {

// Why a picture of the dimensions its header declares is not decoded; "" when it may be.
std::string ForaDoLimite(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return "Imagem sem tamanho";
  if (w <= kLadoMaximoImagem && h <= kLadoMaximoImagem && w * h <= kPixelsMaximosImagem) return "";
  return "Imagem grande demais: " + std::to_string(w) + " x " + std::to_string(h) + " pixels (o máximo é " +
         std::to_string(kLadoMaximoImagem) + " pixels de lado e " + std::to_string(kPixelsMaximosImagem / 1'000'000) +
         " milhões de pixels)";
}

// ---- JPEG

struct ErroJpeg {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progresso;
  std::jmp_buf volta;
  bool semMaisDados = false;   // the data ended (the decoder goes on as if it met its end marker)
  bool cortado = false;        // ... and the picture needed more of it
  bool varreduras = false;     // more scans than a picture has
};

// Why the decoder stopped, in words a person reads: its own messages are a programmer's English.
std::string CausaJpeg(const ErroJpeg& e) {
  if (e.varreduras)
    return "JPEG com varreduras demais: mais de " + std::to_string(kVarredurasMaximasJpeg) +
           " (um JPEG progressivo comum tem cerca de 10)";
  if (e.cortado || e.semMaisDados) return "JPEG cortado: o arquivo termina antes do fim da imagem";
  switch (e.pub.msg_code) {
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
    case JERR_NO_IMAGE:
    case JERR_SOF_NO_SOS:
      return "JPEG cortado: o arquivo termina antes do fim da imagem";
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_IN_COLORSPACE:
    case JERR_COMPONENT_COUNT:
      return "JPEG com cores que o programa não lê";
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CCIR601_NOTIMPL:
    case JERR_FRACT_SAMPLE_NOTIMPL:
      return "JPEG de um tipo que o programa não lê";
    case JERR_OUT_OF_MEMORY:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return "JPEG grande demais para a memória disponível";
    default:
      return "JPEG danificado: os dados da imagem não podem ser lidos";
  }
}

void SaiJpeg(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroJpeg*>(c->err)->volta, 1); }

// Warnings are let pass (a stray byte leaves a picture readable) but for the data ending before
// the picture does: the decoder would fill the rest with grey and call it a picture. A file
// whose data is whole and only lacks the end marker (some programs leave it out) is read.
void AvisoJpeg(j_common_ptr c, int nivel) {
  auto* e = reinterpret_cast<ErroJpeg*>(c->err);
  if (nivel >= 0) return;
  if (c->err->msg_code == JWRN_JPEG_EOF) e->semMaisDados = true;
  if (c->err->msg_code == JWRN_HIT_MARKER && e->semMaisDados) {
    e->cortado = true;
    std::longjmp(e->volta, 1);
  }
}

// Called by the decoder as it absorbs a many-scan file, row by row of each scan: a file padded
// with empty scans (each one costs a pass over the whole picture) is stopped at the first one
// beyond what any picture needs, instead of decoding for minutes.
void ContaVarreduras(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kVarredurasMaximasJpeg) {
    reinterpret_cast<ErroJpeg*>(c->err)->varreduras = true;
    std::longjmp(reinterpret_cast<ErroJpeg*>(c->err)->volta, 1);
  }
}

// CMYK samples as RGB. Adobe's files (those with its APP14 marker, every YCCK one among them)
// hold the inks inverted, 255 for no ink; others hold the ink itself.
void CmykParaRgb(const unsigned char* cmyk, char* rgb, size_t pixels, bool invertido) {
  for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!invertido) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    rgb[0] = char((c * k + 127) / 255);
    rgb[1] = char((m * k + 127) / 255);
    rgb[2] = char((y * k + 127) / 255);
  }
}

// ---- A progressive JPEG at an eighth of its size
//
// At an eighth each 8 x 8 block of the picture is drawn as its mean, the first (DC) coefficient
// of its transform. A progressive file sends those in its first scans (ITU T.81, annex G) and the
// rest, most of the file, in later ones; the decoder keeps every coefficient of every block until
// the last scan. Here the means alone are read and written again as a baseline JPEG of the same
// frame whose blocks hold nothing else, which the decoder draws at an eighth as it would have
// drawn the original, holding one block row at a time. Anything not foreseen (a coding, a table
// or an order this reading does not take, data cut or damaged) is left to the decoder.

enum class TMedias {
  Lidas,               // the baseline JPEG of the means is written
  VarredurasDemais,    // more scans than kVarredurasMaximasJpeg
  PeloDecodificador,   // read by the decoder as any other file
};

// A Huffman table as T.81 annex C codes it, for decoding (annex F.2.2.3).
struct TabelaHuffman {
  bool valida = false;
  int maior[17] = {};    // the largest code of each length, -1 when none
  int menor[17] = {};    // the smallest code of each length
  int indice[17] = {};   // where the values of each length start
  int quantos = 0;
  uint8_t valores[256] = {};
};

// From the 16 counts of codes by length and their values; not valid (never used) when the counts
// give more codes than the lengths hold, as the decoder judges it, or a DC table names a size
// beyond 15 bits.
TabelaHuffman MontaTabela(const uint8_t* contagens, const uint8_t* valores, int quantos, bool dc) {
  TabelaHuffman t;
  int codigo = 0, k = 0;
  for (int l = 1; l <= 16; ++l) {
    const int n = contagens[l - 1];
    t.indice[l] = k;
    t.menor[l] = codigo;
    t.maior[l] = n ? codigo + n - 1 : -1;
    codigo += n;
    k += n;
    if (n && codigo >= (1 << l)) return t;   // the all-ones code is never one
    codigo <<= 1;
  }
  for (int i = 0; i < quantos; ++i)
    if (dc && valores[i] > 15) return t;
  std::memcpy(t.valores, valores, size_t(quantos));
  t.quantos = quantos;
  t.valida = true;
  return t;
}

// The bits of a scan's data, its stuffed zero bytes taken out. A marker or the file's end where a
// bit is needed sets `falhou`.
struct LeitorDeBits {
  const uint8_t* p;
  const uint8_t* fim;
  uint32_t byte = 0;
  int restam = 0;
  bool falhou = false;
  int Bit() {
    if (restam == 0) {
      if (p >= fim || (*p == 0xFF && (fim - p < 2 || p[1] != 0x00))) {
        falhou = true;
        return 0;
      }
      byte = *p;
      p += *p == 0xFF ? 2 : 1;
      restam = 8;
    }
    return int((byte >> --restam) & 1);
  }
  int Bits(int n) {
    int v = 0;
    while (n-- > 0) v = (v << 1) | Bit();
    return v;
  }
  int Simbolo(const TabelaHuffman& t) {
    int codigo = Bit();
    for (int l = 1; l <= 16; ++l) {
      if (t.maior[l] >= 0 && codigo <= t.maior[l]) {
        const int i = t.indice[l] + codigo - t.menor[l];
        return i >= 0 && i < t.quantos ? t.valores[i] : -1;
      }
      codigo = (codigo << 1) | Bit();
    }
    return -1;
  }
};

// Where the marker after a scan's data starts (restart markers are part of the data); `n` when
// the file ends first.
size_t FimDosDados(const uint8_t* b, size_t n, size_t pos) {
  while (pos + 1 < n) {
    const void* ff = std::memchr(b + pos, 0xFF, n - pos - 1);
    if (!ff) break;
    pos = size_t(static_cast<const uint8_t*>(ff) - b);
    const uint8_t m = b[pos + 1];
    if (m != 0x00 && m != 0xFF && !(m >= 0xD0 && m <= 0xD7)) return pos;
    pos += m == 0xFF ? 1 : 2;
  }
  return n;
}

// Bits written MSB first, a zero stuffed after every 0xFF, the last byte filled with ones.
struct EscritorDeBits {
  std::string& saida;
  uint32_t acumulado = 0;
  int n = 0;
  void Poe(uint32_t v, int bits) {
    acumulado = (acumulado << bits) | (v & ((1u << bits) - 1));
    n += bits;
    while (n >= 8) {
      const char b = char((acumulado >> (n - 8)) & 0xFF);
      saida += b;
      if (uint8_t(b) == 0xFF) saida += '\0';
      n -= 8;
    }
  }
  void Fecha() {
    if (n) Poe(0x7F, 8 - n);
  }
};

struct ComponenteDc {
  int id = 0, h = 1, v = 1;
  int largura = 0, altura = 0;                 // in blocks, the MCUs' whole (padded) grid
  int larguraPropria = 0, alturaPropria = 0;   // in blocks, what the component itself covers
  int precisao = -1;                           // the lowest DC bit read (Al); -1 before its first scan
  int predicao = 0;
  std::vector<int32_t> dc;
};

uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

TMedias JpegDasMedias(std::string_view arquivo, std::string& saida) {
  const auto* b = reinterpret_cast<const uint8_t*>(arquivo.data());
  const size_t n = arquivo.size();
  constexpr TMedias kPelo = TMedias::PeloDecodificador;
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return kPelo;
  std::string cabecalho;   // the markers before the first scan that the baseline file keeps
  TabelaHuffman tabelas[2][4];   // [DC, AC][number]
  std::vector<ComponenteDc> comps;
  int largura = 0, altura = 0, hMax = 1, vMax = 1, mcusX = 0, mcusY = 0, reinicio = 0, varreduras = 0;
  size_t pos = 2;
  for (;;) {
    if (pos >= n || b[pos] != 0xFF) return kPelo;
    while (pos < n && b[pos] == 0xFF) ++pos;
    if (pos >= n) return kPelo;
    const uint8_t marcador = b[pos++];
    if (marcador == 0xD9) break;
    if (n - pos < 2) return kPelo;
    const size_t tamanho = Be16(b + pos);
    if (tamanho < 2 || tamanho > n - pos) return kPelo;
    const uint8_t* seg = b + pos + 2;
    const size_t len = tamanho - 2;
    pos += tamanho;
    auto guarda = [&](uint8_t m) {
      cabecalho += '\xFF';
      cabecalho += char(m);
      cabecalho.append(reinterpret_cast<const char*>(seg - 2), tamanho);
    };
    if ((marcador >= 0xE0 && marcador <= 0xEF) || marcador == 0xFE) {
      if (varreduras == 0) guarda(marcador);
    } else if (marcador == 0xDB) {
      if (varreduras > 0) return kPelo;   // tables changed between scans: the decoder's business
      guarda(marcador);
    } else if (marcador == 0xDD) {
      if (len != 2) return kPelo;
      reinicio = int(Be16(seg));
    } else if (marcador == 0xC4) {
      for (size_t i = 0; i < len;) {
        if (len - i < 17) return kPelo;
        const int classe = seg[i] >> 4, numero = seg[i] & 0x0F;
        if (classe > 1 || numero > 3) return kPelo;
        int quantos = 0;
        for (int l = 0; l < 16; ++l) quantos += seg[i + 1 + size_t(l)];
        if (quantos > 256 || size_t(quantos) > len - i - 17) return kPelo;
        tabelas[classe][numero] = MontaTabela(seg + i + 1, seg + i + 17, quantos, classe == 0);
        i += 17 + size_t(quantos);
      }
    } else if (marcador == 0xC2) {
      if (!comps.empty() || len < 6) return kPelo;
      const int nf = seg[5];
      if (seg[0] != 8 || nf < 1 || nf > 4 || len != size_t(6 + 3 * nf)) return kPelo;
      altura = int(Be16(seg + 1));
      largura = int(Be16(seg + 3));
      if (!ForaDoLimite(largura, altura).empty()) return kPelo;
      for (int i = 0; i < nf; ++i) {
        ComponenteDc c;
        c.id = seg[6 + 3 * i];
        c.h = seg[7 + 3 * i] >> 4;
        c.v = seg[7 + 3 * i] & 0x0F;
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || seg[8 + 3 * i] > 3) return kPelo;
        for (const ComponenteDc& o : comps)
          if (o.id == c.id) return kPelo;
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
        comps.push_back(std::move(c));
      }
      mcusX = (largura + 8 * hMax - 1) / (8 * hMax);
      mcusY = (altura + 8 * vMax - 1) / (8 * vMax);
      for (ComponenteDc& c : comps) {
        c.largura = mcusX * c.h;
        c.altura = mcusY * c.v;
        c.larguraPropria = ((largura * c.h + hMax - 1) / hMax + 7) / 8;
        c.alturaPropria = ((altura * c.v + vMax - 1) / vMax + 7) / 8;
        c.dc.assign(size_t(c.largura) * size_t(c.altura), 0);
      }
      cabecalho += "\xFF\xC0";   // the same frame, as baseline
      cabecalho.append(reinterpret_cast<const char*>(seg - 2), tamanho);
    } else if (marcador == 0xDA) {
      if (comps.empty() || len < 1) return kPelo;
      if (++varreduras > kVarredurasMaximasJpeg) return TMedias::VarredurasDemais;
      const int ns = seg[0];
      if (ns < 1 || ns > 4 || len != size_t(4 + 2 * ns)) return kPelo;
      const int ss = seg[1 + 2 * ns], se = seg[2 + 2 * ns], ah = seg[3 + 2 * ns] >> 4, al = seg[3 + 2 * ns] & 0x0F;
      // The decoder's own refusals of a scan's parameters.
      if (al > 13 || (ah != 0 && al != ah - 1) || (ss == 0 ? se != 0 : (ss > se || se > 63 || ns != 1))) return kPelo;
      std::vector<ComponenteDc*> daVarredura;
      std::vector<const TabelaHuffman*> tabelaDc;
      int blocosNoMcu = 0;
      for (int i = 0; i < ns; ++i) {
        const int id = seg[1 + 2 * i];
        auto c = std::find_if(comps.begin(), comps.end(), [&](const ComponenteDc& k) { return k.id == id; });
        if (c == comps.end() || std::find(daVarredura.begin(), daVarredura.end(), &*c) != daVarredura.end())
          return kPelo;
        const int td = seg[2 + 2 * i] >> 4, ta = seg[2 + 2 * i] & 0x0F;
        if (td > 3 || ta > 3) return kPelo;
        if (ss == 0 && ah == 0 && !tabelas[0][td].valida) return kPelo;
        if (ss > 0 && !tabelas[1][ta].valida) return kPelo;
        daVarredura.push_back(&*c);
        tabelaDc.push_back(&tabelas[0][td]);
        blocosNoMcu += c->h * c->v;
      }
      if (ns > 1 && blocosNoMcu > 10) return kPelo;
      if (ss > 0) {   // the rest of the blocks: not needed at an eighth
        pos = FimDosDados(b, n, pos);
        continue;
      }
      for (ComponenteDc* c : daVarredura) {
        if (ah == 0 ? c->precisao != -1 : c->precisao != ah) return kPelo;
        c->precisao = al;
        c->predicao = 0;
      }
      LeitorDeBits bits{b + pos, b + n};
      const bool intercalada = ns > 1;
      const int64_t mcus = intercalada ? int64_t(mcusX) * mcusY
                                       : int64_t(daVarredura[0]->larguraPropria) * daVarredura[0]->alturaPropria;
      auto bloco = [&](ComponenteDc& c, const TabelaHuffman& t, int bx, int by) {
        int32_t& dc = c.dc[size_t(by) * size_t(c.largura) + size_t(bx)];
        if (ah != 0) {
          if (bits.Bit()) dc |= int32_t(1) << al;
          return true;
        }
        const int s = bits.Simbolo(t);
        if (s < 0 || s > 15) return false;
        int diferenca = 0;
        if (s > 0) {
          const int r = bits.Bits(s);
          diferenca = r < (1 << (s - 1)) ? r - (1 << s) + 1 : r;
        }
        c.predicao += diferenca;
        if (c.predicao > 65535 || c.predicao < -65535) return false;   // beyond any 8-bit picture's
        dc = c.predicao * (int32_t(1) << al);
        return true;
      };
      for (int64_t m = 0, seq = 0; m < mcus; ++m) {
        if (reinicio > 0 && m > 0 && m % reinicio == 0) {
          bits.restam = 0;
          if (bits.fim - bits.p < 2 || bits.p[0] != 0xFF || bits.p[1] != 0xD0 + (seq & 7)) return kPelo;
          bits.p += 2;
          ++seq;
          for (ComponenteDc* c : daVarredura) c->predicao = 0;
        }
        if (intercalada) {
          const int mx = int(m % mcusX), my = int(m / mcusX);
          for (size_t i = 0; i < daVarredura.size(); ++i) {
            ComponenteDc& c = *daVarredura[i];
            for (int by = 0; by < c.v; ++by)
              for (int bx = 0; bx < c.h; ++bx)
                if (!bloco(c, *tabelaDc[i], mx * c.h + bx, my * c.v + by)) return kPelo;
          }
        } else {
          ComponenteDc& c = *daVarredura[0];
          if (!bloco(c, *tabelaDc[0], int(m % c.larguraPropria), int(m / c.larguraPropria))) return kPelo;
        }
        if (bits.falhou) return kPelo;
      }
      pos = FimDosDados(b, n, size_t(bits.p - b));
    } else {
      return kPelo;   // another coding (baseline, lossless, arithmetic...) or a marker not foreseen
    }
  }
  if (comps.empty()) return kPelo;
  for (const ComponenteDc& c : comps)
    if (c.precisao < 0) return kPelo;
  if (comps.size() > 1) {
    int blocos = 0;
    for (const ComponenteDc& c : comps) blocos += c.h * c.v;
    if (blocos > 10) return kPelo;
  }

  // The baseline file: the same frame and quantisation, one table of DC sizes (0 to 11, four bits
  // each), one of a single AC symbol (end of block, one bit), every component in one scan.
  saida = "\xFF\xD8" + cabecalho;
  saida += std::string("\xFF\xC4\x00\x31\x00\x00\x00\x00\x0C", 9) + std::string(12, '\0');
  for (int i = 0; i < 12; ++i) saida += char(i);
  saida += std::string("\x10\x01", 2) + std::string(15, '\0') + '\0';
  const int nc = int(comps.size());
  saida += "\xFF\xDA";
  saida += char(0);
  saida += char(6 + 2 * nc);
  saida += char(nc);
  for (const ComponenteDc& c : comps) saida += {char(c.id), '\0'};
  saida += std::string("\x00\x3F\x00", 3);
  EscritorDeBits escrita{saida};
  std::vector<int32_t> anterior(comps.size(), 0);
  auto escreve = [&](size_t i, int bx, int by) {
    const ComponenteDc& c = comps[i];
    // Beyond what any 8-bit picture holds, and what the decoder draws as black or white anyway.
    const int32_t dc = std::clamp<int32_t>(c.dc[size_t(by) * size_t(c.largura) + size_t(bx)], -1023, 1023);
    const int32_t d = dc - anterior[i];
    anterior[i] = dc;
    int tamanhoDc = 0;
    for (int32_t a = d < 0 ? -d : d; a; a >>= 1) ++tamanhoDc;
    escrita.Poe(uint32_t(tamanhoDc), 4);
    if (tamanhoDc) escrita.Poe(uint32_t(d < 0 ? d - 1 : d), tamanhoDc);
    escrita.Poe(0, 1);   // end of block
  };
  if (nc == 1) {
    for (int by = 0; by < comps[0].alturaPropria; ++by)
      for (int bx = 0; bx < comps[0].larguraPropria; ++bx) escreve(0, bx, by);
  } else {
    for (int my = 0; my < mcusY; ++my)
      for (int mx = 0; mx < mcusX; ++mx)
        for (size_t i = 0; i < comps.size(); ++i)
          for (int by = 0; by < comps[i].v; ++by)
            for (int bx = 0; bx < comps[i].h; ++bx) escreve(i, mx * comps[i].h + bx, my * comps[i].v + by);
  }
  escrita.Fecha();
  saida += "\xFF\xD9";
  return TMedias::Lidas;
}

// The orientation recorded by the first EXIF block among the markers the decoder kept.
int OrientacaoDosMarcadores(j_decompress_ptr c) {
  for (jpeg_saved_marker_ptr m = c->marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return OrientacaoExif(std::string_view(reinterpret_cast<const char*>(m->data), m->data_length));
  return 1;
}

bool LeJpeg(std::string_view bytes, TImagemRGB& img, std::string& erro, int ladoMinimo, int& orientacao) {
  jpeg_decompress_struct c;
  ErroJpeg e;
  c.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = SaiJpeg;
  e.pub.emit_message = AvisoJpeg;
  e.progresso.progress_monitor = ContaVarreduras;
  // Kept outside the jump: a longjmp must not skip a destructor.
  std::string rgb;
  std::vector<unsigned char> cmyk;
  std::string oitavo;
  if (setjmp(e.volta)) {
    jpeg_destroy_decompress(&c);
    erro = CausaJpeg(e);
    return false;
  }
  jpeg_create_decompress(&c);
  c.progress = &e.progresso;
  jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&c, JPEG_APP0 + 1, 0xFFFF);   // EXIF, for the orientation
  jpeg_read_header(&c, TRUE);
  if (erro = ForaDoLimite(c.image_width, c.image_height); !erro.empty()) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  orientacao = OrientacaoDosMarcadores(&c);
  // Print shops deliver CMYK (or its YCCK coding); the decoder gives it as CMYK, made RGB here.
  const bool emCmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = emCmyk ? JCS_CMYK : JCS_RGB;
  c.dct_method = JDCT_IFAST;   // photos are read for speed, as the screens ask
  // A picture wanted smaller is decoded at the least fraction M/8 the decoder makes whose longer
  // side is still at least the size wanted (the whole picture when none is).
  if (ladoMinimo > 0) {
    for (unsigned m = 1; m <= 8; ++m) {
      c.scale_num = m;
      c.scale_denom = 8;
      jpeg_calc_output_dimensions(&c);
      if (std::max(c.output_width, c.output_height) >= unsigned(ladoMinimo)) break;
    }
  }
  // At an eighth only each block's mean is drawn. A progressive file keeps it in its first scans
  // and the rest in scans the decoder would hold whole in memory (36 MB of coefficients for a
  // phone's 4000 x 3000) and take its time over; those means are read alone instead.
  if (c.progressive_mode && c.scale_num == 1 && c.scale_denom == 8) {
    switch (JpegDasMedias(bytes, oitavo)) {
      case TMedias::Lidas:
        jpeg_destroy_decompress(&c);
        return LeJpeg(oitavo, img, erro, ladoMinimo, orientacao);
      case TMedias::VarredurasDemais:
        jpeg_destroy_decompress(&c);
        e.varreduras = true;
        erro = CausaJpeg(e);
        return false;
      case TMedias::PeloDecodificador:
        break;
    }
  }
  jpeg_start_decompress(&c);
  const size_t linha = size_t(c.output_width) * 3;
  rgb.assign(linha * c.output_height, '\0');
  if (emCmyk) cmyk.resize(size_t(c.output_width) * 4);
  while (c.output_scanline < c.output_height) {
    char* destino = rgb.data() + linha * c.output_scanline;
    auto* l = emCmyk ? cmyk.data() : reinterpret_cast<unsigned char*>(destino);
    jpeg_read_scanlines(&c, &l, 1);
    if (emCmyk) CmykParaRgb(cmyk.data(), destino, c.output_width, c.saw_Adobe_marker);
  }
  img.largura = int(c.output_width);
  img.altura = int(c.output_height);
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  img.rgb = std::move(rgb);
  return true;
}

// The picture as it is seen when its stored rows and columns are laid as `orientacao` (TIFF 6.0)
// says: 2 mirrored, 3 turned half round, 4 flipped, 5 transposed, 6 turned a quarter clockwise,
// 7 transposed across the other diagonal, 8 turned a quarter anticlockwise.
TImagemRGB Endireitada(TImagemRGB s, int orientacao) {
  if (orientacao < 2 || orientacao > 8 || s.Vazia()) return s;
  const int w = s.largura, h = s.altura;
  const bool deitada = orientacao >= 5;
  TImagemRGB d{deitada ? h : w, deitada ? w : h, std::string(s.rgb.size(), '\0')};
  // The stored pixel shown at (x, y).
  auto origem = [&](int x, int y) -> std::pair<int, int> {
    switch (orientacao) {
      case 2: return {w - 1 - x, y};
      case 3: return {w - 1 - x, h - 1 - y};
      case 4: return {x, h - 1 - y};
      case 5: return {y, x};
      case 6: return {y, h - 1 - x};
      case 7: return {w - 1 - y, h - 1 - x};
      default: return {w - 1 - y, x};
    }
  };
  for (int y = 0; y < d.altura; ++y) {
    char* l = d.rgb.data() + size_t(y) * size_t(d.largura) * 3;
    for (int x = 0; x < d.largura; ++x) {
      const auto [sx, sy] = origem(x, y);
      std::memcpy(l + size_t(x) * 3, s.rgb.data() + (size_t(sy) * size_t(w) + size_t(sx)) * 3, 3);
    }
  }
  return d;
}

// ---- PNG

struct LeituraPng {
  std::string_view bytes;
  size_t pos = 0;
};

// The reading's own error text, for the cause it is given.
constexpr const char* kPngCortado = "arquivo cortado";

void LePngMemoria(png_structp p, png_bytep dados, png_size_t n) {
  auto* l = static_cast<LeituraPng*>(png_get_io_ptr(p));
  if (n > l->bytes.size() - l->pos) png_error(p, kPngCortado);
  std::memcpy(dados, l->bytes.data() + l->pos, n);
  l->pos += n;
}

void AvisoPng(png_structp, png_const_charp) {}
// Errors end the reading; the library's text is kept for the caller to tell its cause.
void ErroPng(png_structp p, png_const_charp msg) {
  if (auto* texto = static_cast<std::string*>(png_get_error_ptr(p))) *texto = msg ? msg : "";
  png_longjmp(p, 1);
}

// The cause of a refused PNG in words a person reads (libpng's texts are English).
std::string CausaPng(const std::string& texto) {
  if (texto == kPngCortado || texto == "Not enough image data" || texto == "Read Error")
    return "PNG cortado: o arquivo termina antes do fim da imagem";
  if (texto.find("CRC") != std::string::npos) return "PNG danificado: um bloco do arquivo não confere com seu CRC";
  if (texto.find("memory") != std::string::npos) return "PNG grande demais para a memória disponível";
  return "PNG danificado: os dados da imagem não podem ser lidos";
}

bool LePng(std::string_view bytes, TImagemRGB& img, std::string& erro) {
  std::string texto;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &texto, ErroPng, AvisoPng);
  if (!p) {
    erro = "PNG não pode ser lido: sem memória";
    return false;
  }
  png_infop info = png_create_info_struct(p);
  LeituraPng leitura{bytes};
  std::vector<unsigned char> rgba;
  std::vector<png_bytep> linhas;
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    erro = CausaPng(texto);
    return false;
  }
  png_set_read_fn(p, &leitura, LePngMemoria);
  png_read_info(p, info);
  png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
  if (erro = ForaDoLimite(w, h); !erro.empty()) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  // Every kind of PNG becomes 8-bit RGBA.
  png_set_expand(p);
  png_set_strip_16(p);
  png_set_gray_to_rgb(p);
  png_set_add_alpha(p, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  rgba.assign(size_t(w) * h * 4, 0);
  linhas.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) linhas[y] = rgba.data() + size_t(y) * w * 4;
  png_read_image(p, linhas.data());
  png_read_end(p, nullptr);
  png_destroy_read_struct(&p, &info, nullptr);
  img.largura = int(w);
  img.altura = int(h);
  img.rgb.assign(size_t(w) * h * 3, '\0');
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
    unsigned a = rgba[i * 4 + 3];
    for (int k = 0; k < 3; ++k)   // over white
      img.rgb[i * 3 + k] = char((rgba[i * 4 + k] * a + 255 * (255 - a) + 127) / 255);
  }
  return true;
}

// ---- BMP

uint32_t U32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

bool LeBmp(std::string_view b, TImagemRGB& img, std::string& erro) {
  erro = "BMP inválido";
  if (b.size() < 54) return false;
  uint32_t inicio = U32(b, 10), cab = U32(b, 14);
  if (cab < 40 || 14 + uint64_t(cab) > b.size()) return false;
  int64_t w = int32_t(U32(b, 18)), h = int32_t(U32(b, 22));
  uint16_t bits = U16(b, 28);
  uint32_t compressao = U32(b, 30), cores = U32(b, 46);
  bool deCimaParaBaixo = h < 0;
  if (deCimaParaBaixo) h = -h;
  if (w <= 0 || h <= 0) {
    erro = "BMP com tamanho inválido";
    return false;
  }
  if (erro = ForaDoLimite(w, h); !erro.empty()) return false;
  erro = "BMP inválido";
  if (compressao != 0 && !(compressao == 3 && bits == 32)) {
    erro = "BMP comprimido não é aceito";
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  std::vector<uint32_t> paleta;
  if (bits <= 8) {
    size_t n = cores ? cores : size_t(1) << bits;
    if (n > 256) return false;
    size_t at = 14 + cab;
    if (at + n * 4 > b.size()) return false;
    for (size_t i = 0; i < n; ++i) paleta.push_back(U32(b, at + i * 4));
  }
  const uint64_t passo = (uint64_t(w) * bits + 31) / 32 * 4;
  if (inicio > b.size() || passo * uint64_t(h) > b.size() - inicio) {
    erro = "BMP cortado";
    return false;
  }
  std::string rgb(size_t(w) * size_t(h) * 3, '\0');
  for (int64_t y = 0; y < h; ++y) {
    size_t linha = inicio + size_t(passo) * size_t(deCimaParaBaixo ? y : h - 1 - y);
    char* d = rgb.data() + size_t(y) * size_t(w) * 3;
    for (int64_t x = 0; x < w; ++x, d += 3) {
      uint32_t bgr;
      if (bits == 24 || bits == 32) {
        size_t at = linha + size_t(x) * (bits / 8);
        bgr = uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16;
      } else {
        size_t bit = size_t(x) * bits;
        unsigned v = (uint8_t(b[linha + bit / 8]) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (v >= paleta.size()) return false;
        bgr = paleta[v];
      }
      d[0] = char((bgr >> 16) & 0xFF);
      d[1] = char((bgr >> 8) & 0xFF);
      d[2] = char(bgr & 0xFF);
    }
  }
  img.largura = int(w);
  img.altura = int(h);
  img.rgb = std::move(rgb);
  erro.clear();
  return true;
}

}  // namespace

TFormatoImagem FormatoDaImagem(std::string_view b) {
  if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF) return TFormatoImagem::Jpeg;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TFormatoImagem::Png;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TFormatoImagem::Bmp;
  return TFormatoImagem::Desconhecido;
}

int OrientacaoExif(std::string_view app1) {
  // "Exif", two zero bytes, then a TIFF structure: byte order ("II" Intel, "MM" Motorola), 42,
  // the offset of the first IFD; each IFD a count of 12-byte entries (tag, type, count, value or
  // its offset). Every offset is judged against what the block holds before it is followed.
  if (app1.size() < 6 || app1.substr(0, 6) != std::string_view("Exif\0\0", 6)) return 1;
  const std::string_view t = app1.substr(6);
  if (t.size() < 8 || !(t.substr(0, 2) == "II" || t.substr(0, 2) == "MM")) return 1;
  const bool motorola = t[0] == 'M';
  auto u16 = [&](size_t at) {
    const uint32_t a = uint8_t(t[at]), b = uint8_t(t[at + 1]);
    return motorola ? a << 8 | b : b << 8 | a;
  };
  auto u32 = [&](size_t at) { return motorola ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at); };
  if (u16(2) != 42) return 1;
  const size_t ifd = u32(4);
  if (ifd > t.size() - 2) return 1;
  const size_t entradas = u16(ifd);
  for (size_t i = 0; i < entradas; ++i) {
    const size_t e = ifd + 2 + 12 * i;
    if (e + 12 > t.size()) return 1;
    if (u16(e) != 0x0112) continue;
    // A SHORT, one of it, held in the entry itself.
    if (u16(e + 2) != 3 || u32(e + 4) != 1) return 1;
    const uint32_t v = u16(e + 8);
    return v >= 1 && v <= 8 ? int(v) : 1;
  }
  return 1;
}

bool DecodificaImagem(std::string_view bytes, TImagemRGB& img, std::string& erro, int ladoMaximo, int ladoMinimo) {
  img = TImagemRGB{};
  erro.clear();
  if (ladoMinimo <= 0 || (ladoMaximo > 0 && ladoMinimo > ladoMaximo)) ladoMinimo = ladoMaximo;
  bool ok = false;
  int orientacao = 1;
  switch (FormatoDaImagem(bytes)) {
    case TFormatoImagem::Jpeg: ok = LeJpeg(bytes, img, erro, ladoMinimo, orientacao); break;
    case TFormatoImagem::Png: ok = LePng(bytes, img, erro); break;
    case TFormatoImagem::Bmp: ok = LeBmp(bytes, img, erro); break;
    case TFormatoImagem::Desconhecido: erro = "Formato de imagem desconhecido"; break;
  }
  if (!ok) {
    img = TImagemRGB{};
    return false;
  }
  // Brought down first: turning it is then a copy of the smaller picture (its longer side is the
  // same either way).
  if (ladoMaximo > 0 && std::max(img.largura, img.altura) > ladoMaximo) img = ReduzImagem(img, ladoMaximo);
  img = Endireitada(std::move(img), orientacao);
  return true;
}

std::string LeBytesDeImagem(const std::string& arquivo, std::string& bytes) {
  bytes.clear();
  try {
    bytes = LoadRegularFile(arquivo, kMaiorArquivoDeImagem);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string LeArquivoDeImagem(const std::string& arquivo, TImagemRGB& img, int ladoMaximo, int ladoMinimo) {
  img = TImagemRGB{};
  std::string bytes;
  if (std::string erro = LeBytesDeImagem(arquivo, bytes); !erro.empty()) return erro;
  std::string erro;
  if (!DecodificaImagem(bytes, img, erro, ladoMaximo, ladoMinimo)) return arquivo + ": " + erro;
  return "";
}

TImagemRGB ReduzImagem(const TImagemRGB& img, int ladoMaximo) {
  const int w = img.largura, h = img.altura;
  if (img.Vazia() || ladoMaximo <= 0 || std::max(w, h) <= ladoMaximo ||
      img.rgb.size() < size_t(w) * size_t(h) * 3)
    return img;
  const double escala = double(ladoMaximo) / std::max(w, h);
  TImagemRGB r;
  r.largura = std::clamp(int(std::lround(w * escala)), 1, ladoMaximo);
  r.altura = std::clamp(int(std::lround(h * escala)), 1, ladoMaximo);
  r.rgb.assign(size_t(r.largura) * size_t(r.altura) * 3, '\0');
  // Each new pixel covers whole source pixels: columns [x0(i), x0(i + 1)), rows likewise.
  auto inicio = [](int i, int de, int para) { return int(int64_t(i) * de / para); };
  std::vector<int> coluna(static_cast<size_t>(w));
  for (int i = 0; i < r.largura; ++i)
    for (int x = inicio(i, w, r.largura); x < inicio(i + 1, w, r.largura); ++x) coluna[size_t(x)] = i;
  std::vector<uint64_t> soma(size_t(r.largura) * 3);
  for (int j = 0; j < r.altura; ++j) {
    const int y0 = inicio(j, h, r.altura), y1 = inicio(j + 1, h, r.altura);
    std::fill(soma.begin(), soma.end(), 0);
    for (int y = y0; y < y1; ++y) {
      const auto* l = reinterpret_cast<const uint8_t*>(img.rgb.data()) + size_t(y) * size_t(w) * 3;
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) soma[size_t(coluna[size_t(x)]) * 3 + k] += l[size_t(x) * 3 + k];
    }
    char* d = r.rgb.data() + size_t(j) * size_t(r.largura) * 3;
    for (int i = 0; i < r.largura; ++i) {
      const uint64_t n = uint64_t(inicio(i + 1, w, r.largura) - inicio(i, w, r.largura)) * uint64_t(y1 - y0);
      for (int k = 0; k < 3; ++k) d[i * 3 + k] = char((soma[size_t(i) * 3 + k] + n / 2) / n);
    }
  }
  return r;
}

std::string CodificaJpeg(const TImagemRGB& img, int qualidade) {
  if (img.Vazia() || img.rgb.size() < size_t(img.largura) * img.altura * 3) return {};
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* saida = nullptr;
  unsigned long tamanho = 0;
  jpeg_mem_dest(&c, &saida, &tamanho);
  c.image_width = JDIMENSION(img.largura);
  c.image_height = JDIMENSION(img.altura);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, std::clamp(qualidade, 1, 100), TRUE);
  jpeg_start_compress(&c, TRUE);
  const size_t linha = size_t(img.largura) * 3;
  while (c.next_scanline < c.image_height) {
    auto* l = reinterpret_cast<JSAMPROW>(const_cast<char*>(img.rgb.data() + linha * c.next_scanline));
    jpeg_write_scanlines(&c, &l, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(saida), tamanho);
  jpeg_destroy_compress(&c);
  std::free(saida);
  return out;
}

namespace {
void EscrevePng(png_structp p, png_bytep dados, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(dados), n);
}
void DescarregaPng(png_structp) {}
}  // namespace

std::string CodificaPng(const TImagemRGB& img) {
  if (img.Vazia() || img.rgb.size() < size_t(img.largura) * img.altura * 3) return {};
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErroPng, AvisoPng);
  if (!p) return {};
  png_infop info = png_create_info_struct(p);
  std::string out;
  std::vector<png_bytep> linhas(size_t(img.altura));
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, EscrevePng, DescarregaPng);
  png_set_IHDR(p, info, png_uint_32(img.largura), png_uint_32(img.altura), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(p, 3);
  for (int y = 0; y < img.altura; ++y)
    linhas[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<char*>(img.rgb.data() + size_t(y) * img.largura * 3));
  png_write_info(p, info);
  png_write_image(p, linhas.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

bool CarregaPicture(std::string_view bytes, TPicture& p) {
  TImagemRGB img;
  std::string erro;
  if (!DecodificaImagem(bytes, img, erro) || !p.LoadFromPng(CodificaPng(img))) {
    p.Clear();
    return false;
  }
  return true;
}
