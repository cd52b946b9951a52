/*
 * Exercises ConfigDocument, which reads and writes album configurations as XML, through its states
 * and against files made to exhaust a parser. Open() leads from Idle to Loaded, where the getters
 * work; CreateNew() starts a document that is built up and ends with Save(). A failed step puts
 * the object back to Idle, after which later calls fail until a new Open() or CreateNew(). The
 * tests therefore check the state and the untouched output variables as well as the return values.
 * Inputs that could run away are loaded in a child process whose time and memory are measured.
 */
#include "core/config_document.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The first line of every saved file, compared byte for byte together with its newline.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A configuration written to a file of its own, opened with both flags.
class OpenedDocument {
 public:
  // The file must exist before Open() runs. A failed Open() is only recorded, not reported, so
  // tests can go on to examine the failed object.
  explicit OpenedDocument(const std::string& xml, bool wantPhotos = true, bool wantStyle = true) {
    WriteFile(path(), xml);
    opened_ = document_.Open(path(), wantPhotos, wantStyle);
  }

  // Names the same file on each call, so a test can open it a second time.
  std::string path() const { return dir_ / "config.xml"; }
  bool opened() const { return opened_; }
  ConfigDocument& document() { return document_; }

 private:
  // Declared first, so the folder exists before the constructor writes into it and outlives the
  // document.
  TempDir dir_;
  ConfigDocument document_;
  bool opened_ = false;
};

struct OpenCase {
  const char* name;
  std::string xml;
  bool wantStyle;
  bool opens;
};

// Element names are matched exactly: case counts, a prefixed name does not match, and the style
// must be a direct child of the root. Missing photos are no failure even though photos are asked
// for in every case.
TEST(ConfigDocumentOpenTest, NeedsAWellFormedCollectionRootAndAStyleWhenAsked) {
  const OpenCase cases[] = {
      {"collection with style", "<collection><style/></collection>", true, true},
      {"no photos is no failure", "<collection title='t'><style/></collection>", true, true},
      {"no style, style wanted", "<collection><photo/></collection>", true, false},
      {"no style, style not wanted", "<collection><photo/></collection>", false, true},
      {"style deeper than a child", "<collection><g><style/></g></collection>", true, false},
      {"another root holding a collection", "<album><collection><style/></collection></album>",
       true, false},
      {"root name in another case", "<Collection><style/></Collection>", true, false},
      {"prefixed root", "<c:collection xmlns:c='urn:c'><style/></c:collection>", true, false},
      {"prefixed style", "<collection xmlns:c='urn:c'><c:style/></collection>", true, false},
      {"not well-formed", "<collection><style></collection>", true, false},
      {"two roots", "<collection><style/></collection><collection/>", true, false},
      {"empty file", "", true, false},
      {"text only", "collection", true, false},
  };
  for (const OpenCase& c : cases) {
    OpenedDocument file(c.xml, true, c.wantStyle);
    EXPECT_EQ(file.opened(), c.opens) << c.name;
    // A refused file must leave the object Idle, not partly loaded.
    EXPECT_EQ(file.document().state(), c.opens ? ConfigState::Loaded : ConfigState::Idle) << c.name;
  }
}

TEST(ConfigDocumentOpenTest, FailsOnAPathThatIsNoReadableFile) {
  TempDir dir;
  // A missing file, a folder and an empty path all fail in the same way.
  for (const std::string& path : {dir / "missing.xml", dir.path(), std::string()}) {
    ConfigDocument document;
    EXPECT_FALSE(document.Open(path, true, true)) << path;
    EXPECT_EQ(document.state(), ConfigState::Idle) << path;
  }
}

struct Photo {
  std::string title;
  std::string path;
  // Lets a whole photo be compared in one EXPECT_EQ, title and path together.
  friend bool operator==(const Photo&, const Photo&) = default;
};

// Each oddity has a check in the next test: a photo without a title, one with empty attributes,
// one nested in a group, text between elements, a second style, and an attribute with a prefix.
constexpr const char* kRichConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by the parent -->
<collection title="Trip &amp; more" desc="Days &lt;1&gt; of &quot;2&quot;" extra="x">
  <photo title="First" path="a.jpg"/>
  text between photos
  <photo path="b.jpg"/>
  <photo title="" path=""/>
  <group><photo title="Nested" path="n.jpg"/></group>
  <style thumb_width="120" font_name="Arial" preset_name="" x:thumb_height="5" xmlns:x="urn:x"/>
  <style thumb_width="999" preset_desc="second"/>
  <photo title="Last" path="/pics/z.jpg"/>
</collection>
)";

TEST(ConfigDocumentReadTest, ReadsTheCollectionItsPhotosAndTheFirstStyle) {
  OpenedDocument file(kRichConfig);
  ASSERT_TRUE(file.opened());
  ConfigDocument& document = file.document();

  // Starts with a text of its own so that a getter that returns true without writing would be
  // noticed.
  std::string title = "old";
  std::string desc = "old";
  EXPECT_TRUE(document.GetCollectionInfo(title, desc));
  EXPECT_EQ(title, "Trip & more");
  EXPECT_EQ(desc, "Days <1> of \"2\"");

  // Four photos, in file order. The nested one is missing because only direct children of the root
  // count, and a photo without a title reads as an empty title.
  const std::vector<Photo> expected = {
      {"First", "a.jpg"}, {"", "b.jpg"}, {"", ""}, {"Last", "/pics/z.jpg"}};
  ASSERT_EQ(document.GetPhotoCount(), static_cast<int>(expected.size()));
  for (int index = 0; index < document.GetPhotoCount(); ++index) {
    // The stale texts must be overwritten even where the attribute is absent, as with the title of
    // b.jpg.
    Photo photo{"stale", "stale"};
    EXPECT_TRUE(document.GetPhoto(index, photo.title, photo.path)) << index;
    EXPECT_EQ(photo, expected[static_cast<size_t>(index)]) << index;
  }

  int width = 0;
  EXPECT_TRUE(document.GetStyleInt("thumb_width", width));
  EXPECT_EQ(width, 120);
  std::string text = "kept";
  // An attribute that is present but empty succeeds and empties the text. An absent one returns
  // false and leaves the text alone, as the checks below show.
  EXPECT_TRUE(document.GetStyleString("preset_name", text));
  EXPECT_EQ(text, "");
  // Absent here (it is on the second style, or prefixed): no failure of the object.
  int height = 7;
  // The file has only x:thumb_height, and a prefixed attribute does not answer to the plain name.
  EXPECT_FALSE(document.GetStyleInt("thumb_height", height));
  EXPECT_EQ(height, 7);
  text = "kept";
  EXPECT_FALSE(document.GetStyleString("preset_desc", text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(document.state(), ConfigState::Loaded);
  EXPECT_TRUE(document.GetStyleString("font_name", text));
  EXPECT_EQ(text, "Arial");
  EXPECT_EQ(document.state(), ConfigState::Loaded);
}

struct IntCase {
  std::string attribute;  // as written in the file
  int expected;           // the target starts at 41
};

// An XML name cannot begin with a digit, hence the letter. The number keeps the names apart, since
// an element with the same attribute twice is not well-formed.
std::string CaseAttribute(size_t index) {
  std::string name = "v";
  name += std::to_string(index);
  return name;
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit: "1e3" gives 1 and "0x1F" gives 0. Without any digit the target keeps its value.
TEST(ConfigDocumentReadTest, ParsesStyleIntsLikeScanfButClampsBeyond32Bits) {
  const IntCase cases[] = {
      {"120", 120},
      {" -7", -7},
      {"+3", 3},
      {"007", 7},
      {"12px", 12},
      {"4 5", 4},
      {"1e3", 1},
      {"0x1F", 0},
      {"&#9;&#10;&#13;5", 5},  // white space the attribute keeps as written
      {"", 41},
      {"px", 41},
      {"-", 41},
      {"+ 5", 41},
      {"--5", 41},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN},
  };
  std::string xml = "<collection><style";
  for (size_t index = 0; index < std::size(cases); ++index) {
    // The value goes in without escaping, so that the character references in the table reach the
    // parser as references. A literal tab or line break would be turned into a space.
    xml.append(" ").append(CaseAttribute(index)).append("=\"");
    xml.append(cases[index].attribute).append("\"");
  }
  xml += "/></collection>";
  OpenedDocument file(xml);
  ASSERT_TRUE(file.opened());
  for (size_t index = 0; index < std::size(cases); ++index) {
    int value = 41;
    // True even for "px" or an empty value: the call reports that the attribute exists, not that a
    // number was found.
    EXPECT_TRUE(file.document().GetStyleInt(CaseAttribute(index), value)) << cases[index].attribute;
    EXPECT_EQ(value, cases[index].expected) << cases[index].attribute;
  }
  EXPECT_EQ(file.document().state(), ConfigState::Loaded);
}

// Every getter fails on an Idle object, and the photo count is 0.
void ExpectEveryGetterFails(ConfigDocument& document) {
  std::string a = "a";
  std::string b = "b";
  int number = 5;
  // The count has no failure value of its own, so an unloaded object looks like one without
  // photos.
  EXPECT_EQ(document.GetPhotoCount(), 0);
  EXPECT_FALSE(document.GetCollectionInfo(a, b));
  EXPECT_FALSE(document.GetPhoto(0, a, b));
  EXPECT_FALSE(document.GetStyleString("font_name", a));
  EXPECT_FALSE(document.GetStyleInt("thumb_width", number));
  // A failed getter must leave its output variables alone, so callers can preset defaults.
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(document.state(), ConfigState::Idle);
}

// All building calls need a CreateNew() first, and Save() on a fresh object must not create even
// an empty file.
TEST(ConfigDocumentStateTest, AFreshObjectAcceptsOnlyCreateNewAndOpen) {
  ConfigDocument document;
  EXPECT_EQ(document.state(), ConfigState::Idle);
  ExpectEveryGetterFails(document);
  EXPECT_FALSE(document.CreateCollection("t", "d"));
  EXPECT_FALSE(document.AddPhoto());
  EXPECT_FALSE(document.SetPhotoAttribute("title", "t"));
  EXPECT_FALSE(document.CreateStyle());
  EXPECT_FALSE(document.SetStyleAttribute("font_name", "f"));
  EXPECT_FALSE(document.SetStyleIntAttribute("thumb_width", 1));
  TempDir dir;
  EXPECT_FALSE(document.Save(dir / "out.xml"));
  EXPECT_TRUE(ListFolder(dir.path()).empty());
}

TEST(ConfigDocumentStateTest, AnIndexOutOfRangeFailsTheObject) {
  // With two photos the valid indexes are 0 and 1, so 2 is the first one too high; the extremes
  // catch overflow in the range check.
  for (const int index : {-1, 2, INT_MAX, INT_MIN}) {
    // Opened anew for each index, because the failure makes the object Idle.
    OpenedDocument file("<collection><photo/><photo/><style a='1'/></collection>");
    ASSERT_TRUE(file.opened());
    std::string title = "t";
    std::string path = "p";
    EXPECT_FALSE(file.document().GetPhoto(index, title, path)) << index;
    EXPECT_EQ(title, "t") << index;
    EXPECT_EQ(path, "p") << index;
    // One bad index also ends access to data that was readable before, such as the title and the
    // style.
    ExpectEveryGetterFails(file.document());
  }
}

// Opening is allowed only from Idle. The second call fails and drops the loaded data; that failure
// itself leads back to Idle, so the third call succeeds with the same file.
TEST(ConfigDocumentStateTest, AFailedGetterNeedsAFreshOpen) {
  OpenedDocument file("<collection title='t'><photo/><style a='1'/></collection>");
  ConfigDocument& document = file.document();
  ASSERT_TRUE(file.opened());
  // A second Open on a loaded object loads nothing and fails it.
  EXPECT_FALSE(document.Open(file.path(), true, true));
  ExpectEveryGetterFails(document);
  // From Idle it loads again.
  EXPECT_TRUE(document.Open(file.path(), true, true));
  EXPECT_EQ(document.GetPhotoCount(), 1);
}

// A missing style element is treated more severely than a missing attribute: the read fails the
// whole object, whereas an absent attribute leaves it Loaded.
TEST(ConfigDocumentStateTest, WithoutTheStyleElementAStyleReadFailsTheObject) {
  OpenedDocument file("<collection title='t'><photo/></collection>", true, false);
  ASSERT_TRUE(file.opened());
  std::string value = "kept";
  EXPECT_FALSE(file.document().GetStyleString("font_name", value));
  EXPECT_EQ(value, "kept");
  ExpectEveryGetterFails(file.document());
}

// Asking for the count is harmless on an empty collection, but index 0 is already out of range and
// makes the object Idle. Callers have to loop by the count.
TEST(ConfigDocumentStateTest, WithoutPhotosThePhotoCountIsZeroAndGetPhotoFails) {
  OpenedDocument file("<collection><style/></collection>");
  ASSERT_TRUE(file.opened());
  EXPECT_EQ(file.document().GetPhotoCount(), 0);
  EXPECT_EQ(file.document().state(), ConfigState::Loaded);
  std::string title;
  std::string path;
  EXPECT_FALSE(file.document().GetPhoto(0, title, path));
  EXPECT_EQ(file.document().state(), ConfigState::Idle);
}

// One step of a writing sequence and its expected result.
struct Step {
  enum Kind {
    kCreateNew,
    kCreateCollection,
    kAddPhoto,
    kSetPhotoTitle,
    kCreateStyle,
    kSetStyle,
    kSave
  };
  Kind kind;
  // The return value expected of this call, given all the steps before it.
  bool succeeds;
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  bool savedFile;  // whether the target exists in the end
};

TEST(ConfigDocumentWriteTest, AFailedStepFailsEveryLaterOne) {
  using S = Step;
  // The steps after the first failure would often be valid by themselves. In the first case
  // CreateCollection() fails only because AddPhoto() did before it.
  const SequenceCase cases[] = {
      {"photo before the collection",
       {{S::kCreateNew, true},
        {S::kAddPhoto, false},
        {S::kCreateCollection, false},
        {S::kSave, false}},
       false},
      {"photo attribute before any photo",
       {{S::kCreateNew, true},
        {S::kCreateCollection, true},
        {S::kSetPhotoTitle, false},
        {S::kAddPhoto, false},
        {S::kSave, false}},
       false},
      {"collection twice",
       {{S::kCreateNew, true},
        {S::kCreateCollection, true},
        {S::kCreateCollection, false},
        {S::kSave, false}},
       false},
      {"style before the collection",
       {{S::kCreateNew, true}, {S::kCreateStyle, false}, {S::kSetStyle, false}, {S::kSave, false}},
       false},
      {"style attribute before the style",
       {{S::kCreateNew, true},
        {S::kCreateCollection, true},
        {S::kSetStyle, false},
        {S::kSave, false}},
       false},
      {"CreateNew while building",
       {{S::kCreateNew, true}, {S::kCreateNew, false}, {S::kCreateCollection, false}},
       false},
      {"a saved document is done",
       {{S::kCreateNew, true},
        {S::kCreateCollection, true},
        {S::kSave, true},
        {S::kSave, false},
        {S::kAddPhoto, false}},
       true},
      {"a document without elements saves", {{S::kCreateNew, true}, {S::kSave, true}}, true},
  };
  for (const SequenceCase& c : cases) {
    TempDir dir;
    const std::string target = dir / "out.xml";
    // One object runs through all steps of a case, so a failure carries over to the next step.
    ConfigDocument document;
    for (size_t index = 0; index < c.steps.size(); ++index) {
      const Step& step = c.steps[index];
      bool result = false;
      switch (step.kind) {
        case Step::kCreateNew:
          result = document.CreateNew();
          break;
        case Step::kCreateCollection:
          result = document.CreateCollection("t", "d");
          break;
        case Step::kAddPhoto:
          result = document.AddPhoto();
          break;
        case Step::kSetPhotoTitle:
          result = document.SetPhotoAttribute("title", "t");
          break;
        case Step::kCreateStyle:
          result = document.CreateStyle();
          break;
        case Step::kSetStyle:
          result = document.SetStyleIntAttribute("thumb_width", 1);
          break;
        case Step::kSave:
          result = document.Save(target);
          break;
      }
      // Checked at every step, so the message names the exact call where the sequence departs from
      // the table.
      EXPECT_EQ(result, step.succeeds) << c.name << ", step " << index;
    }
    // True only for the two cases in which a Save() succeeds; a later failing Save() does not
    // remove the file.
    EXPECT_EQ(test::FileExists(target), c.savedFile) << c.name;
  }
}

TEST(ConfigDocumentWriteTest, WritesElementsAndAttributesInCallOrder) {
  TempDir dir;
  const std::string target = dir / "album.xml";
  ConfigDocument document;
  ASSERT_TRUE(document.CreateNew());
  ASSERT_TRUE(document.CreateCollection("Trip", ""));
  // Together the titles hold the characters that need care in an attribute. Ampersand, angle
  // brackets and double quotes are escaped, single quotes and the UTF-8 letter stay as they are,
  // and the tab becomes a reference, because a reader would turn a literal tab into a space.
  const std::string titles[] = {"A & <b>", "\"c\" 'd' \xc3\xa9\t"};
  for (size_t index = 0; index < std::size(titles); ++index) {
    ASSERT_TRUE(document.AddPhoto());
    // Path is set before title on purpose: the file must show the attributes in the order of the
    // calls.
    ASSERT_TRUE(document.SetPhotoAttribute("path", std::to_string(index)));
    ASSERT_TRUE(document.SetPhotoAttribute("title", titles[index]));
  }
  ASSERT_TRUE(document.CreateStyle());
  ASSERT_TRUE(document.SetStyleAttribute("font_name", ""));
  ASSERT_TRUE(document.SetStyleIntAttribute("font_color", 255));
  ASSERT_TRUE(document.SetStyleIntAttribute("thumb_width", -1));
  // The attribute keeps its place and appears once, since writing it twice would make the file
  // unreadable.
  ASSERT_TRUE(document.SetStyleIntAttribute("thumb_width", -2));  // replaces the value
  ASSERT_TRUE(document.Save(target));
  // A finished Save() gives the document up; the object has to be started again before further
  // use.
  EXPECT_EQ(document.state(), ConfigState::Idle);

  EXPECT_EQ(ReadFile(target), std::string(kDeclaration) +
                                  "<collection title=\"Trip\" desc=\"\">"
                                  "<photo path=\"0\" title=\"A &amp; &lt;b&gt;\"/>"
                                  "<photo path=\"1\" title=\"&quot;c&quot; 'd' \xc3\xa9&#9;\"/>"
                                  "<style font_name=\"\" font_color=\"255\" thumb_width=\"-2\"/>"
                                  "</collection>\n");

  // What was written reads back as the same texts.
  ConfigDocument reader;
  // Uses a second object, so the texts come from the file and not from anything the writer still
  // holds.
  ASSERT_TRUE(reader.Open(target, true, true));
  std::string title;
  std::string path;
  ASSERT_TRUE(reader.GetPhoto(1, title, path));
  EXPECT_EQ(title, "\"c\" 'd' \xc3\xa9\t");
  EXPECT_EQ(path, "1");
}

// Empty texts are still written as attributes, and an element without children is closed in its
// own tag.
TEST(ConfigDocumentWriteTest, AnEmptyCollectionIsALoneElementWithEmptyAttributes) {
  TempDir dir;
  ConfigDocument document;
  ASSERT_TRUE(document.CreateNew());
  ASSERT_TRUE(document.CreateCollection("", ""));
  ASSERT_TRUE(document.Save(dir / "album.xml"));
  EXPECT_EQ(ReadFile(dir / "album.xml"),
            std::string(kDeclaration) + "<collection title=\"\" desc=\"\"/>\n");
}

// Reuses one object for two files. The second must contain nothing of the first, neither its title
// nor a second root.
TEST(ConfigDocumentWriteTest, StartsAfreshAfterASave) {
  TempDir dir;
  ConfigDocument document;
  ASSERT_TRUE(document.CreateNew());
  ASSERT_TRUE(document.CreateCollection("first", ""));
  ASSERT_TRUE(document.Save(dir / "first.xml"));
  ASSERT_TRUE(document.CreateNew());
  ASSERT_TRUE(document.CreateCollection("second", ""));
  ASSERT_TRUE(document.AddPhoto());
  ASSERT_TRUE(document.Save(dir / "second.xml"));
  EXPECT_EQ(
      ReadFile(dir / "second.xml"),
      std::string(kDeclaration) + "<collection title=\"second\" desc=\"\"><photo/></collection>\n");
}

// An Open() that fails for want of a style leaves its collection behind in the object. CreateNew()
// still succeeds, but CreateCollection() then fails, which it would not do on a fresh object.
TEST(ConfigDocumentWriteTest, ACollectionHeldFromAFailedOpenBlocksANewOne) {
  OpenedDocument file("<collection title='t'/>");  // no style: the Open fails
  ASSERT_FALSE(file.opened());
  ConfigDocument& document = file.document();
  EXPECT_TRUE(document.CreateNew());
  EXPECT_FALSE(document.CreateCollection("t", "d"));
  // The new document cannot take a photo into the old collection either.
  EXPECT_TRUE(document.CreateNew());
  EXPECT_FALSE(document.AddPhoto());
  EXPECT_EQ(document.state(), ConfigState::Idle);
}

TEST(ConfigDocumentWriteTest, ATextThatIsNotUtf8FailsTheWrite) {
  TempDir dir;
  ConfigDocument document;
  ASSERT_TRUE(document.CreateNew());
  // The byte 0xE9 opens a three-byte sequence in UTF-8, and here the text ends right after it. The
  // failure comes when the text is set, and Save() then refuses without creating a file.
  EXPECT_FALSE(document.CreateCollection("caf\xe9", ""));
  EXPECT_FALSE(document.Save(dir / "album.xml"));
  EXPECT_TRUE(ListFolder(dir.path()).empty());
}

// The folder is listed after each failed save, so a temporary file left beside the target would
// show up as an extra name.
TEST(ConfigDocumentSaveTest, AFailedSaveLeavesTheFolderAsItWas) {
  struct Case {
    const char* name;
    std::string target;
  };
  TempDir dir;
  test::WriteFile(dir / "earlier.xml", "earlier result");
  std::filesystem::create_directory(dir / "taken");
  const Case cases[] = {
      {"missing folder", dir / "missing/album.xml"},
      {"target is a folder", dir / "taken"},
      {"target inside a file", dir / "earlier.xml/album.xml"},
  };
  // All cases share one folder, so whatever one of them leaves behind also fails the next ones.
  for (const Case& c : cases) {
    ConfigDocument document;
    ASSERT_TRUE(document.CreateNew());
    ASSERT_TRUE(document.CreateCollection("t", "d"));
    EXPECT_FALSE(document.Save(c.target)) << c.name;
    // A failed save gives the document up too: it cannot be saved again under another path.
    EXPECT_EQ(document.state(), ConfigState::Idle) << c.name;
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"earlier.xml", "taken"})) << c.name;
    EXPECT_TRUE(ListFolder(dir / "taken").empty()) << c.name;
  }
  EXPECT_EQ(ReadFile(dir / "earlier.xml"), "earlier result");
}

// Run in a child process: saves a 100 kB document while files may grow to
// 4 KiB only. 0 when the save failed and left the object Idle.
int SaveUnderFileSizeLimit(const std::string& target) {
  // By default this signal ends the process. Ignored, it lets the write beyond the limit return an
  // error, which is what Save() has to handle.
  std::signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limit are both set, and the hard one cannot be raised again by an ordinary
  // process. This is why the function belongs in a child.
  const rlimit limit{4096, 4096};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  ConfigDocument document;
  // The codes 2 and 3 tell a failed preparation from a wrong result of the save, which is 1.
  if (!document.CreateNew() || !document.CreateCollection(std::string(100000, 'x'), "")) return 3;
  const bool saved = document.Save(target);
  return !saved && document.state() == ConfigState::Idle ? 0 : 1;
}

TEST(ConfigDocumentSaveTest, AWriteThatFailsHalfwayKeepsTheEarlierResult) {
  TempDir dir;
  const std::string target = dir / "album.xml";
  WriteFile(target, "earlier result");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The function's result becomes the exit status, so the test passes on 0 alone and a preparation
  // that failed counts as a failure.
  EXPECT_EXIT(std::_Exit(SaveUnderFileSizeLimit(target)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(target), "earlier result");
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"album.xml"});
}

TEST(ConfigDocumentHostileTest, EntityBombsFailToOpen) {
  // Each entity from b to i holds ten references to the one before it, so i stands for 10^8 copies
  // of a.
  const std::string entities =
      "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i "
      "\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">";
  const std::string doctype = "<!DOCTYPE collection [" + entities + "]>";
  // The reference is tried in an attribute value and in element content, since a parser expands
  // the two in different places.
  for (const std::string& body : {std::string("<collection title='&i;'><style/></collection>"),
                                  std::string("<collection>&i;&i;&i;&i;<style/></collection>")}) {
    OpenedDocument file(doctype + body);
    EXPECT_FALSE(file.opened()) << body;
    EXPECT_EQ(file.document().state(), ConfigState::Idle) << body;
  }
}

// Loads the configuration at `path` in a child process as a program does,
// reading every text of it, so that a runaway parse or read cannot take the
// tests down with it. The child exits with 0 when the file was refused.
struct ChildOpen {
  // The raw status from wait4, to be read with WIFEXITED and WEXITSTATUS.
  int status = 0;
  long peak_kilobytes = 0;
};
ChildOpen OpenInChild(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // An expansion that is not stopped ends here, not in the machine's memory.
    alarm(20);
    StyleSettings settings;
    std::vector<PhotoRecord> photos;
    // Leaves with _exit, so the child does not run the exit handlers or flush the output buffers
    // it copied from the test process. A refused file gives 0.
    _exit(LoadConfiguration(path, settings, photos) ? 1 : 0);
  }
  ChildOpen result;
  rusage usage{};
  // The status -1 does not count as a normal exit: its low seven bits are all set, so WIFEXITED is
  // false and the caller's assertion fails. wait4 gives the usage of this one child.
  if (child < 0 || wait4(child, &result.status, 0, &usage) != child) return {-1, 0};
  // On Linux ru_maxrss is in kilobytes, which is the unit of the limit below.
  result.peak_kilobytes = usage.ru_maxrss;
  return result;
}

// Whether the configuration `xml` was refused by a child process that
// stayed within 256 MiB more than this process holds.
void ExpectRefusedInBoundedMemory(const std::string& xml, const std::string& name) {
  rusage own{};
  // Taken before the fork, as the baseline for the child's peak.
  getrusage(RUSAGE_SELF, &own);
  TempDir dir;
  WriteFile(dir / "config.xml", xml);
  const ChildOpen open = OpenInChild(dir / "config.xml");
  // Fails when the child was ended by the alarm or a crash, in which case there is no exit code to
  // look at. It returns from this function only, so the caller's remaining cases still run.
  ASSERT_TRUE(WIFEXITED(open.status)) << name;
  EXPECT_EQ(WEXITSTATUS(open.status), 0) << "opened: " << name;
  // The child starts with this process's pages; the parse adds little.
  EXPECT_LT(open.peak_kilobytes, own.ru_maxrss + 256 * 1024) << name;
}

TEST(ConfigDocumentHostileTest, EntityBombsTenDeepFailInBoundedMemory) {
  // "lol" ten times over, ten levels deep: 3 * 10^10 bytes once expanded.
  std::string entities = "<!ENTITY l0 \"lol\">";
  for (int level = 1; level <= 10; ++level) {
    std::string references;
    // Level 1 holds ten references to l0 and so 30 bytes, level 2 holds 300, and each further
    // level has ten times as many.
    for (int copy = 0; copy < 10; ++copy) references += "&l" + std::to_string(level - 1) + ";";
    entities += "<!ENTITY l" + std::to_string(level) + " \"" + references + "\">";
  }
  const std::string doctype = "<!DOCTYPE collection [" + entities + "]>";
  for (const std::string& body : {std::string("<collection title='&l10;'><style/></collection>"),
                                  std::string("<collection>&l10;<style/></collection>")}) {
    ExpectRefusedInBoundedMemory(doctype + body, body);
  }
}

// Small files that a parser would blow up by multiplying what they hold: an
// entity referenced over and over (its expansion read again with every
// attribute read), a namespace default copied onto every element, and the
// attributes of one element or the namespaces in scope, which libxml2
// compares each with all the others.
TEST(ConfigDocumentHostileTest, AmplifyingConfigurationsFailInBoundedMemory) {
  // Builds a small file with a large expansion: 5,000 bytes referenced 10,000 times make 50 MB,
  // while the references themselves take 3 bytes each, or 30,000 in all.
  const auto entity = [](size_t size, const std::string& attribute, int references) {
    return "<!DOCTYPE collection [<!ENTITY e '" + std::string(size, 'x') + "'>]><collection " +
           attribute + "='" + test::Repeated("&e;", references) + "'><style/></collection>";
  };
  // Half the attributes of the other case, in an encoding that takes two bytes for each of these
  // characters. A limit has to hold for this form of the file as well.
  const std::string utf16 =
      test::Utf16("<?xml version='1.0'?><collection><photo" + test::NumberedAttributes(30000) +
                      "/><style/></collection>",
                  true);
  // Ten nested groups declare 1,000 namespaces each, so 10,000 are in scope where the 20 photos
  // with 1,000 prefixed attributes each are read.
  std::string namespaces = "<collection xmlns:p='urn:p'>";
  for (int level = 0; level < 10; ++level) {
    namespaces += "<g" +
                  test::NumberedAttributes(1000, "urn:n", "xmlns:n" + std::to_string(level) + "_") +
                  ">";
  }
  namespaces += test::Repeated("<photo" + test::NumberedAttributes(1000, "", "p:a") + "/>", 20) +
                test::Repeated("</g>", 10) + "<style/></collection>";
  // The namespace default makes the parser add 100,000 bytes to each of 1,000 photos, about 100 MB
  // from a file of little more than 100 kB.
  const std::pair<std::string, std::string> cases[] = {
      {"a 5,000-byte entity 10,000 times in the title", entity(5000, "title", 10000)},
      {"a 50,000-byte entity 1,000 times in desc", entity(50000, "desc", 1000)},
      {"a 100,000-byte namespace default on 1,000 photos",
       "<!DOCTYPE collection [<!ATTLIST photo xmlns:p CDATA '" + std::string(100000, 'x') +
           "'>]><collection>" + test::Repeated("<photo/>", 1000) + "<style/></collection>"},
      {"60,000 attributes on one photo",
       "<collection><photo" + test::NumberedAttributes(60000) + "/><style/></collection>"},
      {"30,000 attributes on one photo in UTF-16", utf16},
      {"10,000 namespaces in scope of 20,000 prefixed attributes", namespaces},
  };
  for (const auto& [name, xml] : cases) ExpectRefusedInBoundedMemory(xml, name);
}

struct LargeCase {
  const char* name;
  // Text put between the first line of the file and the root element.
  std::string prologue;
  int photoCount;
  size_t titleSize;
};

// libxml2 by default looks no more than 10 MB ahead in a memory block and
// takes no single value above 10 MB.
TEST(ConfigDocumentLargeTest, AConfigurationOfTwelveMegabytesOpens) {
  // The sizes pass 10 MB in two ways: 4,100 titles of 3,000 bytes make 12.3 MB in total, and one
  // title has 12 MB by itself.
  const LargeCase cases[] = {
      {"many photos", "", 4100, 3000},
      {"one title of 12 MB", "", 1, 12'000'000},
      {"many photos after a document type declaration", "<!DOCTYPE collection>\n", 4100, 3000},
  };
  for (const LargeCase& c : cases) {
    test::TestConfig config{"Big", "", {}, {{"font_name", "Verdana"}}};
    for (int i = 0; i < c.photoCount; ++i) {
      config.photos.push_back({std::string(c.titleSize, 'a'), std::to_string(i) + ".jpg"});
    }
    // Makes the very last character different, so a title that was cut short or taken from another
    // photo does not compare equal.
    config.photos.back().title.back() = 'z';
    std::string xml = config.ToXml();
    // A document type declaration may not stand before the XML declaration, so it goes in after
    // the first line.
    xml.insert(xml.find('\n') + 1, c.prologue);
    // Guards the test itself: a smaller file would open without reaching the parser's default
    // limits.
    ASSERT_GE(xml.size(), 12'000'000u) << c.name;

    OpenedDocument file(xml);
    ASSERT_TRUE(file.opened()) << c.name;
    ConfigDocument& document = file.document();
    EXPECT_EQ(document.GetPhotoCount(), c.photoCount) << c.name;
    std::string title;
    std::string path;
    // The last photo is read because it lies at the far end of the file. The style comes after it
    // in turn, so its font shows that the whole file was parsed.
    EXPECT_TRUE(document.GetPhoto(c.photoCount - 1, title, path)) << c.name;
    EXPECT_EQ(title, config.photos.back().title) << c.name;
    EXPECT_EQ(path, std::to_string(c.photoCount - 1) + ".jpg") << c.name;
    std::string font;
    EXPECT_TRUE(document.GetStyleString("font_name", font)) << c.name;
    EXPECT_EQ(font, "Verdana") << c.name;
  }
}

// A configuration declares no entity of its own: a declared one refuses it,
// however harmless, while the predefined and character references read.
TEST(ConfigDocumentHostileTest, DeclaredEntitiesFailPredefinedAndCharacterReferencesRead) {
  // The entity is short and expands once, so it is the declaration and not the size that gets the
  // file refused.
  OpenedDocument declared(
      "<!DOCTYPE collection [<!ENTITY who \"Ann &amp; Bo\">]>"
      "<collection title='&who;!'><style/></collection>");
  EXPECT_FALSE(declared.opened());
  // The references give an exclamation mark for 33, A for 65, B for hexadecimal 42 and an accented
  // e for 233.
  OpenedDocument file(
      "<collection title='Ann &amp; Bo&#33; &lt;&gt;&quot;&apos;'>"
      "<style font_name='&#65;&#x42;&#233;'/></collection>");
  ASSERT_TRUE(file.opened());
  std::string title;
  std::string desc;
  ASSERT_TRUE(file.document().GetCollectionInfo(title, desc));
  EXPECT_EQ(title, "Ann & Bo! <>\"'");
  std::string font;
  ASSERT_TRUE(file.document().GetStyleString("font_name", font));
  EXPECT_EQ(font, "AB\u00e9");
}

// Whether it declares an external entity (and is refused) or names an
// external subset (and opens), a configuration never has a file read.
TEST(ConfigDocumentHostileTest, ExternalEntitiesAndDtdsAreNeverRead) {
  TempDir dir;
  const std::string secret = dir / "secret.xml";
  // Holds a photo element, so if its content were ever inserted, the photo count below could show
  // it.
  WriteFile(secret, "<photo title='leaked' path='leaked'/>");
  const std::string system = "SYSTEM '" + secret + "'";
  // The three ways to name an outside file: a general entity used in the content, the external
  // subset, and a parameter entity used inside the declaration.
  const std::pair<std::string, bool> cases[] = {
      {"<!DOCTYPE collection [<!ENTITY s " + system + ">]><collection>&s;<style/></collection>",
       false},
      {"<!DOCTYPE collection " + system + "><collection><style/></collection>", true},
      {"<!DOCTYPE collection [<!ENTITY % p " + system + "> %p;]><collection><style/></collection>",
       false},
  };
  for (const auto& [body, opens] : cases) {
    // Non-blocking, so that the read below returns at once when no event has been recorded,
    // instead of waiting for one.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Set up after the file was written and before the document is opened, so only an access made
    // by Open() can be recorded.
    ASSERT_GE(inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);

    OpenedDocument file(body);
    EXPECT_EQ(file.opened(), opens) << body;
    // Holds in both outcomes: a refused document counts 0, and the one that opens has no photo of
    // its own.
    EXPECT_EQ(file.document().GetPhotoCount(), 0) << body;
    char event[4096];
    // A negative result means that the queue is empty and the file was not touched. Any event
    // would give a positive number of bytes.
    EXPECT_LT(read(watch, event, sizeof event), 0) << "the secret was opened: " << body;
    close(watch);
  }
}

}  // namespace
}  // namespace album
