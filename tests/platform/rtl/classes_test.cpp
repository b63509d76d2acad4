// TStringList and TIniFile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "platform/rtl/classes.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace {

// A folder of the test's own (mkdtemp): a run of another checkout at the same time never
// writes or removes it.
std::filesystem::path PastaPropria(const std::string& prefixo) {
  // mkdtemp overwrites the six X in place, so the template has to be a writable string; after the
  // call modelo holds the name of the folder really made.
  std::string modelo = (std::filesystem::temp_directory_path() / (prefixo + "XXXXXX")).string();
  // A null result means no folder exists; throwing here stops the test before it tries to write
  // there.
  if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp: " + modelo);
  return modelo;
}

TEST(TStringList, TextLinesAndFiles) {
  TStringList l;
  // CR LF, a lone LF and a lone CR each end one line, and the unfinished "d" still counts, which
  // makes four.
  l.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], "d");
  // Text ends each line with CR LF, the last one too, so mixed breaks come out uniform.
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  // A final break closes its line and does not open an empty one after it: one line here, not two.
  l.SetText("only\r\n");
  EXPECT_EQ(l.Count(), 1);
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  l.SetText("\r\n\r\n");
  EXPECT_EQ(l.Count(), 2);   // empty lines are lines

  const std::filesystem::path pasta = PastaPropria("quirel-sl-");
  std::string path = pasta / "lista.txt";
  TStringList w;
  w.Add("Preço");
  w.Add("Ação €");
  // One byte per character in the file: ç is E7, ã is E3 and the euro sign is 80. Loading with the
  // same encoding has to give back the very text that was saved.
  w.SaveToFile(path, TStringList::Encoding::Windows1252);
  EXPECT_EQ(LoadFile(path), "Pre\xE7o\r\nA\xE7\xE3o \x80\r\n");
  TStringList r;
  r.LoadFromFile(path, TStringList::Encoding::Windows1252);
  EXPECT_EQ(r.Text(), w.Text());
  SaveFile(path, "\xEF\xBB\xBFx\ny");
  r.LoadFromFile(path);
  EXPECT_EQ(r[0], "x");      // byte-order mark dropped
  std::filesystem::remove_all(pasta);
}

TEST(TStringList, NameValueLines) {
  TStringList p;
  p.Add("HostName=old");
  p.Add("Database=QUIREL");
  // Only the first '=' separates name from value, so this line is Password with the value "a=b".
  p.Add("Password=a=b");
  EXPECT_EQ(p.Values("hostname"), "old");
  EXPECT_EQ(p.Values("Password"), "a=b");
  EXPECT_EQ(p.Names(2), "Password");
  EXPECT_EQ(p.ValueFromIndex(2), "a=b");
  // A name already in the list has its line rewritten where it stands, still index 0.
  p.SetValue("HostName", "10.0.0.5");
  EXPECT_EQ(p[0], "HostName=10.0.0.5");
  // An unknown name is appended: three lines occupy 0 to 2, so Port lands at 3.
  p.SetValue("Port", "3309");
  EXPECT_EQ(p.IndexOfName("PORT"), 3);
  // Setting an empty value removes the line, so the name is no longer found; Values then gives the
  // same "" as for a name that never existed.
  p.SetValue("Database", "");
  EXPECT_EQ(p.IndexOfName("Database"), -1);
  EXPECT_EQ(p.Values("missing"), "");
}

TEST(TStringList, SortedListsAndSearch) {
  TStringList l;
  // Set before the adds so that each one goes to its sorted place. "banana" equals "Banana" when
  // case is ignored, so it is dropped and the spelling that came first stays.
  l.Sorted = true;
  for (const char* s : {"pera", "Banana", "abacaxi", "banana"}) l.Add(s);
  ASSERT_EQ(l.Count(), 3);   // duplicates (ignoring case) are not added
  EXPECT_EQ(l[0], "abacaxi");
  EXPECT_EQ(l[1], "Banana");
  EXPECT_EQ(l.IndexOf("PERA"), 2);
  // Switched on after filling, it changes how IndexOf compares: "PERA" no longer matches "pera".
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("PERA"), -1);
  TStringList u;
  u.Add("b");
  u.Add("a");
  // The list goes from b,a to c,b,a; deleting index 1 then removes b and leaves c,a.
  u.Insert(0, "c");
  u.Delete(1);
  EXPECT_EQ(u.CommaText(), "c,a");
  EXPECT_THROW(u.Delete(5), Exception);
  u.SetObject(0, std::make_shared<int>(7));
  EXPECT_EQ(*u.Object<int>(0), 7);
}

TEST(TStringList, DelimitedTextQuotesWhatNeedsIt) {
  TStringList l;
  // One item for each reason to quote: a blank, the delimiter, a quote (doubled inside) and an
  // empty text, which would otherwise leave nothing to see. "plain" needs none.
  l.Add("a b");
  l.Add("x,y");
  l.Add("q\"t");
  l.Add("");
  l.Add("plain");
  std::string t = l.CommaText();
  EXPECT_EQ(t, "\"a b\",\"x,y\",\"q\"\"t\",\"\",plain");
  TStringList r;
  r.SetCommaText(t);
  EXPECT_EQ(r.Text(), l.Text());
  r.SetCommaText("a b,c");   // blanks delimit too unless strict
  EXPECT_EQ(r.Count(), 3);
  r.Delimiter = ';';
  r.StrictDelimiter = true;
  // Both settings must be in place before the text is split. In strict mode the blank stays inside
  // "a b", and the closing ';' yields a last, empty item.
  r.SetDelimitedText("a b;c;");
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r[0], "a b");
  EXPECT_EQ(r[2], "");
}

class IniTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Only the outer folder exists after this. "dat" is not made here, so tests that save to path_
    // count on it being created on the way.
    path_ = (PastaPropria("quirel-ini-") / "dat" / "x.ini").string();
  }
  // Two steps up, from x.ini past "dat" to the mkdtemp folder; one step would leave the outer
  // folder behind.
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(path_).parent_path().parent_path()); }
  std::string path_;
};

TEST_F(IniTest, MissingFileReadsDefaults) {
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("SERVER", "PRIMARIO", "LocalHost"), "LocalHost");
  EXPECT_EQ(ini.ReadInteger("X", "n", 5), 5);
  EXPECT_TRUE(ini.ReadBool("X", "b", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("X", "f", 1.5), 1.5);
  EXPECT_FALSE(ini.SectionExists("SERVER"));
  EXPECT_FALSE(FileExists(path_));   // reading never creates the file
}

TEST_F(IniTest, ReadsCaseInsensitivelyAndKeepsOtherLinesOnWrite) {
  SaveFile(path_,
           "; connection\r\n[SERVER]\r\nPRIMARIO = 192.168.0.10 \r\nDB=\"loja\"\r\n\r\n[OUTRA]\r\nx=1\r\nbad line\r\n");
  TIniFile ini(path_);
  // The blanks around '=' and at the end of the value are not part of it, nor are the quotes
  // around "loja" below.
  EXPECT_EQ(ini.ReadString("server", "primario", ""), "192.168.0.10");
  EXPECT_EQ(ini.ReadString("SERVER", "DB", ""), "loja");
  EXPECT_EQ(ini.ReadString("SERVER", "SECUNDARIO", "-"), "-");
  EXPECT_EQ(ini.ReadInteger("OUTRA", "x", 0), 1);
  EXPECT_EQ(ini.ReadInteger("SERVER", "PRIMARIO", 9), 9);   // not a number: the default
  EXPECT_EQ(ini.ReadSection("SERVER"), (std::vector<std::string>{"PRIMARIO", "DB"}));
  // A new key goes after the last key of its section, ahead of the blank line that separates the
  // next one. An existing key changes in place, and a new section is added at the end after a
  // blank line.
  ini.WriteString("SERVER", "SECUNDARIO", "backup");
  ini.WriteInteger("OUTRA", "x", 2);
  ini.WriteFloat("NOVA", "taxa", 1.25);
  ini.WriteBool("NOVA", "ok", true);
  // Compared while ini is still alive: each write must already be in the file, not held back until
  // the object goes. The comment, the odd spacing, the quotes and the bad line survive byte for
  // byte.
  EXPECT_EQ(LoadFile(path_),
            "; connection\r\n[SERVER]\r\nPRIMARIO = 192.168.0.10 \r\nDB=\"loja\"\r\nSECUNDARIO=backup\r\n\r\n"
            "[OUTRA]\r\nx=2\r\nbad line\r\n\r\n[NOVA]\r\ntaxa=1,25\r\nok=1\r\n");
  TIniFile again(path_);
  EXPECT_DOUBLE_EQ(again.ReadFloat("nova", "TAXA", 0), 1.25);
  EXPECT_TRUE(again.ReadBool("NOVA", "ok", false));
  again.DeleteKey("NOVA", "ok");
  again.EraseSection("OUTRA");
  // A new TIniFile for each check, so the answer comes from the file and not from what "again"
  // remembers.
  EXPECT_FALSE(TIniFile(path_).SectionExists("OUTRA"));
  EXPECT_FALSE(TIniFile(path_).ValueExists("NOVA", "ok"));
  EXPECT_TRUE(TIniFile(path_).ValueExists("NOVA", "taxa"));
}

TEST_F(IniTest, AnsiFileIsReadAndWrittenBackAsAnsi) {
  // A lone E3 followed by 'o' is not valid UTF-8, which marks the file as ANSI; the value is still
  // handed out as UTF-8.
  SaveFile(path_, "[ETQ]\r\nloja=Padaria S\xE3o Jo\xE3o\r\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("ETQ", "loja", ""), "Padaria São João");
  // The added value takes the encoding the file already has: á becomes the single byte E1, and the
  // old bytes stay the same.
  ini.WriteString("ETQ", "cidade", "Maringá");
  EXPECT_EQ(LoadFile(path_), "[ETQ]\r\nloja=Padaria S\xE3o Jo\xE3o\r\ncidade=Maring\xE1\r\n");
}

}  // namespace
