/*
 * Pins down the archive's byte format and its behaviour on damaged input, in memory and in files.
 * Small serialisable classes are defined here and registered by name, and helper functions build
 * the expected bytes by hand, so writer and reader are each checked against the format and not
 * merely against each other. Classes and objects share one running number per archive, starting at
 * 1, and later references depend on it, so records have to be read in the order written. A single
 * representative archive serves the round-trip, truncation and file tests.
 */
#include "platform/core/Archive.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::Archive;
using platform::ArchiveError;
using platform::RuntimeClass;
using platform::Serializable;

namespace
{

class Point : public Serializable
{
public:
    static const RuntimeClass Class;
    const RuntimeClass& GetRuntimeClass() const override { return Class; }
    void Serialize(Archive& archive) override
    {
        // One method serves both directions, so the two branches must handle the fields in the
        // same order; the record carries no field names.
        if (archive.IsStoring())
        {
            archive << x << y;
        }
        else
        {
            archive >> x >> y;
        }
    }

    std::int32_t x = 0;
    std::int32_t y = 0;
};
// Gives the name and schema that are stored in a file and the factory that makes an empty object
// for loading. Constructing it also makes the class findable by name.
const RuntimeClass Point::Class("TestPoint", 1, []() -> Serializable* { return new Point; });

class Label : public Serializable
{
public:
    static const RuntimeClass Class;
    const RuntimeClass& GetRuntimeClass() const override { return Class; }
    void Serialize(Archive& archive) override
    {
        if (archive.IsStoring())
        {
            archive << text;
        }
        else
        {
            archive >> text;
        }
    }

    std::string text;
};
// Schema 3 differs from the other classes' 1, so a writer that stored a fixed schema would be
// noticed.
const RuntimeClass Label::Class("TestLabel", 3, []() -> Serializable* { return new Label; });

// Owns the one object nested in its record, so nested numbering and the
// clean-up of half-read nests are both exercised.
class Holder : public Serializable
{
public:
    static const RuntimeClass Class;
    const RuntimeClass& GetRuntimeClass() const override { return Class; }
    void Serialize(Archive& archive) override
    {
        if (archive.IsStoring())
        {
            archive.WriteObject(child.get());
        }
        else
        {
            // ReadObject returns a plain pointer, and for an object first met here the caller
            // becomes the owner. A child that was only a back-reference would already have an
            // owner, so a holder's child must be new at this point in the archive.
            child.reset(archive.ReadObject());
        }
    }

    std::unique_ptr<Serializable> child;
};
const RuntimeClass Holder::Class("TestHolder", 1, []() -> Serializable* { return new Holder; });

class Empty : public Serializable
{
public:
    static const RuntimeClass Class;
    const RuntimeClass& GetRuntimeClass() const override { return Class; }
    // With no data, a record consists of its tag alone, which keeps the test with tens of
    // thousands of objects small.
    void Serialize(Archive&) override {}
};
const RuntimeClass Empty::Class("TestEmpty", 1, []() -> Serializable* { return new Empty; });

// Registered with schema 2 so that a record claiming schema 1 can be refused.
const RuntimeClass versionedClass("TestVersioned", 2, []() -> Serializable* { return new Empty; });
// It has a name but no factory, so a record of this class can be recognised but not created.
const RuntimeClass abstractClass("TestAbstract", 1, nullptr);

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (unsigned value : values)
    {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string Le16(unsigned value)
{
    // The shift binds tighter than the mask, so the second byte is (value >> 8) & 0xFF: 0x1234
    // gives 34 12.
    return Bytes({value & 0xFF, value >> 8 & 0xFF});
}

std::string Le32(std::uint32_t value)
{
    // The low half goes first: 70000 is 0x00011170 and gives 70 11 01 00.
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string NewClass(std::uint16_t schema, const std::string& name)
{
    // The form an object's class takes on first use: the tag 0xFFFF, the schema, the name's length
    // and the name without a terminator. For "TestPoint" with schema 1 that is FF FF 01 00 09 00
    // and nine letters.
    return Le16(0xFFFF) + Le16(schema) + Le16(static_cast<unsigned>(name.size())) + name;
}

std::string PointRecord(std::int32_t x, std::int32_t y)
{
    return Le32(static_cast<std::uint32_t>(x)) + Le32(static_cast<std::uint32_t>(y));
}

// Successive bytes rise by 7 modulo 256, beginning 1, 8, 15, and go through all 256 values before
// repeating. A shifted or lost piece therefore shows up, and zero bytes occur inside the text, the
// first at index 73.
std::string Pattern(std::size_t length)
{
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
    {
        text[i] = static_cast<char>(i * 7 + 1);
    }
    return text;
}

// An archive touching every form: scalars, both short string forms, a wide
// string as another writer stores it, a count, a nested object, a new class, a
// known class, a back-reference into a nest and null.
void WriteRepresentative(Archive& archive)
{
    // The text of 300 bytes is too long for a one-byte length, so the second string takes the form
    // with a word.
    archive << std::int32_t(-7) << 2.5 << true << "short" << Pattern(300);
    // The bytes are written raw because the archive's own string operator stores narrow strings.
    // They hold the wide marker, a count of 2, then 'w' and 0x20AC, each low byte first; the euro
    // sign reads back as the single byte 0x80.
    const std::string wide = Bytes({0xFF, 0xFE, 0xFF, 2, 'w', 0, 0xAC, 0x20});
    archive.Write(wide.data(), wide.size());
    archive.WriteCount(5);

    Holder holder;
    auto nested = std::make_unique<Point>();
    nested->x = 11;
    // The address is kept before ownership moves to the holder, so the same object can be written
    // again later. The holder keeps it alive until then.
    const Serializable* nestedPoint = nested.get();
    holder.child = std::move(nested);
    Label label;
    label.text = "signal";
    Point loose;
    loose.y = 4;
    // Holder's class is 1, the holder 2, Point's class 3, the nested point 4, Label's class 5 and
    // the label 6. The second write of the nested point is thus just a reference to 4, and the
    // loose point reuses class 3 and becomes 7.
    archive.WriteObject(&holder);
    archive.WriteObject(&label);
    archive.WriteObject(nestedPoint);
    archive.WriteObject(nullptr);
    archive.WriteObject(&loose);
}

void ReadRepresentative(Archive& archive)
{
    std::int32_t number = 0;
    double real = 0;
    bool flag = false;
    std::string shortText, longText, wideText;
    archive >> number >> real >> flag >> shortText >> longText >> wideText;
    EXPECT_EQ(number, -7);
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(shortText, "short");
    EXPECT_EQ(longText, Pattern(300));
    EXPECT_EQ(wideText, "w\x80");
    EXPECT_EQ(archive.ReadCount(), 5u);

    // Objects met for the first time are put into owning pointers. The repeated nested point stays
    // a plain pointer because the holder owns it; owning it twice would delete it twice.
    std::unique_ptr<Serializable> holder(archive.ReadObject(&Holder::Class));
    std::unique_ptr<Serializable> label(archive.ReadObject(&Label::Class));
    Serializable* nestedAgain = archive.ReadObject(&Point::Class);
    Serializable* null = archive.ReadObject();
    std::unique_ptr<Serializable> loose(archive.ReadObject(&Point::Class));

    const auto& nested = static_cast<Holder&>(*holder).child;
    // A fatal assertion leaves only this helper, and is needed here because the child is
    // dereferenced next.
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(static_cast<Point&>(*nested).x, 11);
    EXPECT_EQ(nestedAgain, nested.get());
    EXPECT_EQ(static_cast<Label&>(*label).text, "signal");
    EXPECT_EQ(null, nullptr);
    EXPECT_EQ(static_cast<Point&>(*loose).y, 4);
    EXPECT_EQ(archive.BytesLeft(), 0u);
}

std::string RepresentativeBytes()
{
    Archive archive = Archive::StoreToMemory();
    WriteRepresentative(archive);
    return archive.Bytes();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers reserve very large ranges of address space for themselves, so a process built
// with them could not work under such a cap.
constexpr bool addressSpaceCanBeCapped = false;
#else
constexpr bool addressSpaceCanBeCapped = true;
#endif

// Whether `read` raises ArchiveError. Where the build allows it, `read` runs in
// a child process whose address space may grow by 256 MB only, so an
// allocation sized from an unchecked length fails the test (it could succeed
// on an overcommitting machine otherwise).
bool RaisesWithinMemoryCap(const std::function<void()>& read)
{
    // Turns the result into an exit status that can cross the process boundary: 0 for
    // ArchiveError, 1 for no exception, 2 for any other one, std::bad_alloc included. The child
    // uses 3 when the cap cannot be set up. Only 0 counts as success.
    auto outcome = [&]
    {
        try
        {
            read();
            return 1;
        }
        catch (const ArchiveError&)
        {
            return 0;
        }
        catch (...)
        {
            return 2;
        }
    };
    if (!addressSpaceCanBeCapped)
    {
        return outcome() == 0;
    }
    // The child starts with a copy of the parent's memory, so it can call `read` directly, and the
    // cap it sets on itself does not touch the remaining tests.
    const pid_t child = fork();
    if (child == 0)
    {
        unsigned long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1)
        {
            _exit(3);
        }
        std::fclose(statm);
        // The first figure in statm is the present size in pages. With 5000 pages of 4096 bytes
        // the cap is 20480000 + 268435456 = 288915456 bytes, so only growth is limited and not
        // what the process already uses.
        const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit limit = {cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
        {
            _exit(3);
        }
        // _exit skips destructors, exit handlers and the flushing of stdio buffers, which the
        // child has copied from the parent and would otherwise run or print a second time.
        _exit(outcome());
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all count as failure, because
    // the exit status means something only after a normal exit.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(ArchiveTest, ScalarsAreLittleEndian)
{
    Archive out = Archive::StoreToMemory();
    // Negative values show the sign bits at each width: -2 is FE, FE FF and FE FF FF FF. The
    // floats are IEEE values with the low byte first, so 1.5f, 0x3FC00000, ends in C0 3F, and -2.0
    // is seven zero bytes and C0.
    out << std::int8_t(-2) << std::uint8_t(0xAB) << std::int16_t(-2) << std::uint16_t(0x1234)
        << std::int32_t(-2) << std::uint32_t(0x12345678) << 1.5f << -2.0 << true << false;
    const std::string expected =
        Bytes({0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
               0x00, 0x00, 0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0,    0xC0, 1,    0});
    EXPECT_EQ(out.Bytes(), expected);

    // The extra byte 2 is read as a third bool and has to count as true, although the writer
    // stores only 0 and 1.
    Archive in = Archive::LoadFromMemory(expected + Bytes({2}));
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    // Each flag starts as the opposite of what is expected, so a read that stored nothing would
    // fail.
    bool yes = false, no = true, otherNonZero = false;
    in >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> f >> d >> yes >> no >> otherNonZero;
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.0);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_TRUE(otherNonZero);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ArchiveTest, StringLengthFormsAtEveryBoundary)
{
    // Lengths up to 254 take one byte, and those from 255 to 65533 take FF and a word. From 65534
    // on it is FF, the word FFFF and four bytes. The word form has to stop one short, because FF
    // followed by 65534 would be FF FE FF, the marker of a wide string.
    const struct
    {
        std::size_t length;
        std::string header;
    } cases[] = {
        {0, Bytes({0})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string text = Pattern(c.length);
        Archive out = Archive::StoreToMemory();
        out << text;
        EXPECT_EQ(out.Bytes(), c.header + text);

        Archive in = Archive::LoadFromMemory(out.Bytes());
        std::string back;
        in >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST(ArchiveTest, WideStringsBecomeWindows1252)
{
    const std::string wideMarker = Bytes({0xFF, 0xFE, 0xFF});
    // Writes each code as one 16-bit unit with the low byte first, the form in which wide text is
    // stored.
    auto units = [](std::initializer_list<unsigned> codes)
    {
        std::string bytes;
        for (unsigned code : codes)
        {
            bytes += Le16(code);
        }
        return bytes;
    };
    std::string manyUnits;
    for (int i = 0; i < 300; ++i)
    {
        manyUnits += Le16('b');
    }
    // Behind the wide marker 65534 has no second meaning, so here it still fits the word form,
    // unlike the length of a narrow string.
    std::string maxShortUnits;
    for (int i = 0; i < 65534; ++i)
    {
        maxShortUnits += Le16('c');
    }
    const struct
    {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"empty", wideMarker + Bytes({0}), ""},
        {"Latin-1 and specials", wideMarker + Bytes({6}) + units({'A', 0x20AC, 0xE9, 0x2122, 0x0178, 0x0081}),
         "A\x80\xE9\x99\x9F\x81"},
        {"unmappable", wideMarker + Bytes({3}) + units({0x0080, 0x0100, 0x4E2D}), "???"},
        {"surrogates", wideMarker + Bytes({4}) + units({0xD83D, 0xDE00, 0xDC00, 'z'}), "??z"},
        {"word length", wideMarker + Bytes({0xFF}) + Le16(300) + manyUnits, std::string(300, 'b')},
        {"65534 after the marker is a length", wideMarker + Bytes({0xFF}) + Le16(65534) + maxShortUnits,
         std::string(65534, 'c')},
        {"long length", wideMarker + Bytes({0xFF}) + Le16(0xFFFF) + Le32(2) + units({'x', 0xA3}), "x\xA3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Archive in = Archive::LoadFromMemory(c.bytes);
        std::string text;
        in >> text;
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST(ArchiveTest, CountForms)
{
    // A count has no one-byte form. It is a word up to 65534, and from 65535 on the word FFFF
    // followed by four bytes.
    const struct
    {
        std::uint32_t count;
        std::string bytes;
    } cases[] = {
        {0, Bytes({0, 0})},
        {65534, Bytes({0xFE, 0xFF})},
        {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        Archive out = Archive::StoreToMemory();
        out.WriteCount(c.count);
        EXPECT_EQ(out.Bytes(), c.bytes);

        // A count is only believed when its elements can still follow.
        Archive in = Archive::LoadFromMemory(c.bytes + std::string(c.count, 'e'));
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(ArchiveTest, SizesBeyondTheDataRaiseBeforeAllocating)
{
    // Each case announces more than follows. The word length 2C 01 is 300 with 299 bytes behind
    // it, and the count of 4 has three bytes behind it. The class record is cut after eight bytes,
    // leaving two of its nine letters.
    const struct
    {
        const char* what;
        std::string bytes;
        std::function<void(Archive&)> read;
    } cases[] = {
        {"4 GB string in 10 bytes", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}),
         [](Archive& in)
         {
             std::string text;
             in >> text;
         }},
        {"2 G wide characters", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}),
         [](Archive& in)
         {
             std::string text;
             in >> text;
         }},
        {"word length one short", Bytes({0xFF, 0x2C, 0x01}) + std::string(299, 'a'),
         [](Archive& in)
         {
             std::string text;
             in >> text;
         }},
        {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + "abc",
         [](Archive& in) { in.ReadCount(); }},
        {"count one more than the bytes", Bytes({4, 0}) + "abc", [](Archive& in) { in.ReadCount(); }},
        {"class name beyond the end", NewClass(1, "TestPoint").substr(0, 8),
         [](Archive& in) { delete in.ReadObject(); }},
        {"double cut short", Bytes({1, 2, 3}),
         [](Archive& in)
         {
             double value;
             in >> value;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(RaisesWithinMemoryCap(
            [&]
            {
                // The archive is opened inside the callback, so loading and reading both happen
                // under the memory cap.
                Archive in = Archive::LoadFromMemory(c.bytes);
                c.read(in);
            }));
    }
}

TEST(ArchiveTest, ObjectTagsAndBackReferences)
{
    Point first, second;
    first.x = 1;
    first.y = 2;
    second.x = 3;
    second.y = 4;
    Label label;
    label.text = "hi";
    Archive out = Archive::StoreToMemory();
    // The third write repeats an object already numbered, so only its number 2 goes out, as a
    // single word. The second point names its class by 0x8001, the class number with the top bit
    // set, and null is the word 0.
    out.WriteObject(&first);
    out.WriteObject(&second);
    out.WriteObject(&first);
    out.WriteObject(nullptr);
    out.WriteObject(&label);
    // Point class is 1, the points 2 and 3, Label class 4, the label 5.
    EXPECT_EQ(out.Bytes(), NewClass(1, "TestPoint") + PointRecord(1, 2) + Le16(0x8001) + PointRecord(3, 4) +
                               Le16(2) + Le16(0) + NewClass(3, "TestLabel") + Bytes({2, 'h', 'i'}));

    Archive in = Archive::LoadFromMemory(out.Bytes());
    std::unique_ptr<Serializable> a(in.ReadObject());
    std::unique_ptr<Serializable> b(in.ReadObject(&Point::Class));
    // This is the first point again, already owned by `a`, so it must not go into a second owning
    // pointer.
    Serializable* again = in.ReadObject(&Point::Class);
    // Null is accepted whatever class is asked for.
    Serializable* null = in.ReadObject(&Point::Class);
    std::unique_ptr<Serializable> c(in.ReadObject());
    // The class is confirmed before the unchecked casts below rely on it.
    ASSERT_EQ(&a->GetRuntimeClass(), &Point::Class);
    EXPECT_EQ(static_cast<Point&>(*a).y, 2);
    EXPECT_EQ(static_cast<Point&>(*b).x, 3);
    EXPECT_EQ(again, a.get());
    EXPECT_EQ(null, nullptr);
    ASSERT_EQ(&c->GetRuntimeClass(), &Label::Class);
    EXPECT_EQ(static_cast<Label&>(*c).text, "hi");
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ArchiveTest, IndicesFrom0x7FFFUseTheLongForm)
{
    // Empty class 1 and its objects 2..0x7FFE, so the Label class becomes
    // 0x7FFF and the first label 0x8000.
    std::vector<Empty> empties(0x7FFD);
    // The labels are written after 32765 empty objects. Those live in a vector that is never
    // resized, so each keeps the address by which the archive recognises it on a second write.
    Label a, b;
    a.text = "a";
    b.text = "b";
    Archive out = Archive::StoreToMemory();
    for (const Empty& empty : empties)
    {
        out.WriteObject(&empty);
    }
    out.WriteObject(&a);
    out.WriteObject(&b);
    out.WriteObject(&a);
    out.WriteObject(&empties.back());
    // Short tags end at 0x7FFE, because 0x7FFF is the word that announces a four-byte number. The
    // second label therefore names its class as 0x7FFF and 0x80007FFF, and the repeated first
    // label is 0x7FFF and 0x8000. The last empty object, number 0x7FFE, still fits one word.
    const std::string tail = NewClass(3, "TestLabel") + Bytes({1, 'a'}) + Le16(0x7FFF) + Le32(0x80007FFF) +
                             Bytes({1, 'b'}) + Le16(0x7FFF) + Le32(0x8000) + Le16(0x7FFE);
    const std::string& bytes = out.Bytes();
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    Archive in = Archive::LoadFromMemory(bytes);
    std::vector<std::unique_ptr<Serializable>> loaded;
    for (std::size_t i = 0; i < empties.size(); ++i)
    {
        loaded.emplace_back(in.ReadObject(&Empty::Class));
    }
    std::unique_ptr<Serializable> loadedA(in.ReadObject(&Label::Class));
    std::unique_ptr<Serializable> loadedB(in.ReadObject(&Label::Class));
    EXPECT_EQ(static_cast<Label&>(*loadedB).text, "b");
    EXPECT_EQ(in.ReadObject(), loadedA.get());
    EXPECT_EQ(in.ReadObject(), loaded.back().get());
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ArchiveTest, BadObjectRecordsRaise)
{
    // In this prefix Point's class is number 1 and the point number 2, so 3 is the first number
    // not in use. The cases appended to it mix up the two kinds of number or go beyond the end.
    const std::string point = NewClass(1, "TestPoint") + PointRecord(1, 2);
    const struct
    {
        const char* what;
        std::string bytes;
        const RuntimeClass* expected;
    } cases[] = {
        {"unknown class", NewClass(1, "NoSuchClass") + PointRecord(1, 2), nullptr},
        {"class name differs in case", NewClass(1, "testpoint") + PointRecord(1, 2), nullptr},
        {"schema mismatch", NewClass(1, "TestVersioned"), nullptr},
        {"class without factory", NewClass(1, "TestAbstract"), nullptr},
        {"object reference before any object", Le16(2), nullptr},
        {"class reference before any class", Le16(0x8001), nullptr},
        {"object reference naming a class", point + Le16(1), nullptr},
        {"class reference naming an object", point + Le16(0x8002) + PointRecord(0, 0), nullptr},
        {"long object reference beyond the map", point + Le16(0x7FFF) + Le32(3), nullptr},
        {"long class reference beyond the map", point + Le16(0x7FFF) + Le32(0x80000005), nullptr},
        {"new object of another class", point, &Label::Class},
        {"record cut short", NewClass(1, "TestPoint") + Bytes({1, 0, 0}), nullptr},
        {"nested record cut short", NewClass(1, "TestHolder") + NewClass(1, "TestPoint") + Bytes({9}),
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Archive in = Archive::LoadFromMemory(c.bytes);
        // Several cases begin with a good record. Its object is kept here, so it is freed when the
        // next record throws.
        std::vector<std::unique_ptr<Serializable>> owned;
        // Reading goes on until the bad record is reached. A case that never throws stops when the
        // bytes run out, and the expectation then fails.
        EXPECT_THROW(
            while (in.BytesLeft() > 0) { owned.emplace_back(in.ReadObject(c.expected)); }, ArchiveError);
    }
}

TEST(ArchiveTest, BackReferenceOfAnotherClassRaises)
{
    // The trailing reference 2 is valid in itself and names the point; it is the caller's request
    // for a Label that must be refused.
    Archive in = Archive::LoadFromMemory(NewClass(1, "TestPoint") + PointRecord(1, 2) + Le16(2));
    std::unique_ptr<Serializable> point(in.ReadObject(&Point::Class));
    EXPECT_THROW(in.ReadObject(&Label::Class), ArchiveError);
}

TEST(ArchiveTest, ObjectOfAFailedRecordCannotBeReferenced)
{
    // The holder (number 2) is deleted when its nested record fails; a caller
    // that goes on reading must not get it back.
    Archive in = Archive::LoadFromMemory(NewClass(1, "TestHolder") + NewClass(1, "NoSuchClass") + Le16(2));
    // The first call fails on the unknown nested class after the holder has been numbered; the
    // second must refuse that number.
    EXPECT_THROW(in.ReadObject(), ArchiveError);
    EXPECT_THROW(in.ReadObject(), ArchiveError);
}

TEST(ArchiveTest, RuntimeClassFindsExactNamesOnly)
{
    EXPECT_EQ(RuntimeClass::Find("TestPoint"), &Point::Class);
    EXPECT_EQ(RuntimeClass::Find("testpoint"), nullptr);
    EXPECT_EQ(RuntimeClass::Find("TestPoin"), nullptr);
    // The view is ten bytes long with the zero byte included, so a lookup that compared as C
    // strings would wrongly find the class.
    EXPECT_EQ(RuntimeClass::Find(std::string_view("TestPoint\0", 10)), nullptr);
}

TEST(ArchiveTest, RepresentativeArchiveRoundTrips)
{
    Archive in = Archive::LoadFromMemory(RepresentativeBytes());
    ReadRepresentative(in);
}

TEST(ArchiveTest, TruncationAtEveryByteRaises)
{
    const std::string bytes = RepresentativeBytes();
    // The full length is left out, since only that one may succeed. Every shorter piece has to
    // raise, even where the cut falls between two values, because the reader asks for all of them.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        Archive in = Archive::LoadFromMemory(std::string_view(bytes).substr(0, length));
        EXPECT_THROW(ReadRepresentative(in), ArchiveError);
    }
}

TEST(ArchiveTest, MisuseRaises)
{
    Archive out = Archive::StoreToMemory();
    std::int32_t value = 0;
    // Direction is checked before anything else could go wrong: a storing archive refuses reads,
    // and a loading one refuses writes, even of null.
    EXPECT_THROW(out >> value, ArchiveError);
    EXPECT_THROW(out.ReadObject(), ArchiveError);

    Archive in = Archive::LoadFromMemory("abcd");
    EXPECT_THROW(in << value, ArchiveError);
    EXPECT_THROW(in.WriteObject(nullptr), ArchiveError);
}

class ArchiveFileTest : public ::testing::Test
{
protected:
    TemporaryFolder folder_;
};

TEST_F(ArchiveFileTest, RoundTripBeyondTheBuffer)
{
    auto write = [](Archive& archive)
    {
        // Text lengths from 0 to 299 use both the one-byte and the word form, and the varying
        // record sizes make values fall across buffer ends at different places.
        for (std::int32_t i = 0; i < 2000; ++i)
        {
            archive << i << Pattern(static_cast<std::size_t>(i % 300)) << i * 0.5;
        }
        archive << Pattern(70000);
        WriteRepresentative(archive);
    };
    const std::filesystem::path path = folder_.Path() / "layout.bin";
    {
        Archive out = Archive::StoreToFile(path);
        EXPECT_EQ(out.FilePath(), path);
        write(out);
        // Closed before the file is read back, as data may still be waiting in the buffer until
        // then.
        out.Close();
    }
    // The memory archive gets the same calls and serves as the reference: buffering must not
    // change a single byte.
    Archive memory = Archive::StoreToMemory();
    write(memory);
    const std::string bytes = ReadWholeFile(path);
    // Guards the purpose of the test: should the buffer grow, the data must still fill it several
    // times.
    ASSERT_GT(bytes.size(), 4 * Archive::BufferSize);
    EXPECT_EQ(bytes, memory.Bytes());

    Archive in = Archive::LoadFromFile(path);
    // Counts the whole file as soon as it is opened, not just the part already in the buffer.
    EXPECT_EQ(in.BytesLeft(), bytes.size());
    for (std::int32_t i = 0; i < 2000; ++i)
    {
        std::int32_t number = 0;
        std::string text;
        double real = 0;
        in >> number >> text >> real;
        // Fatal assertions stop at the first mismatch, since after one wrong record the following
        // ones would be misread too.
        ASSERT_EQ(number, i);
        ASSERT_EQ(text, Pattern(static_cast<std::size_t>(i % 300)));
        ASSERT_EQ(real, i * 0.5);
    }
    std::string big;
    in >> big;
    EXPECT_EQ(big, Pattern(70000));
    ReadRepresentative(in);
}

TEST_F(ArchiveFileTest, TruncatedFileRaises)
{
    const std::string bytes = RepresentativeBytes();
    const std::filesystem::path path = folder_.Path() / "cut.bin";
    // The last three bytes belong to the y of the final point, so everything before it still reads
    // correctly.
    WriteWholeFile(path, bytes.substr(0, bytes.size() - 3));
    Archive in = Archive::LoadFromFile(path);
    EXPECT_THROW(ReadRepresentative(in), ArchiveError);
}

TEST_F(ArchiveFileTest, OpeningFailuresRaiseWithThePath)
{
    const std::filesystem::path missing = folder_.Path() / "missing.bin";
    try
    {
        Archive::LoadFromFile(missing);
        FAIL() << "no error";
    }
    catch (const ArchiveError& error)
    {
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
    }
    // Storing fails here because the parent folder does not exist, and loading below fails because
    // the path is a folder.
    EXPECT_THROW(Archive::StoreToFile(folder_.Path() / "no-such-folder" / "out.bin"), ArchiveError);
    EXPECT_THROW(Archive::LoadFromFile(folder_.Path()), ArchiveError);
}

TEST_F(ArchiveFileTest, WriteFailuresReachCloseAndNotTheDestructor)
{
    if (!std::filesystem::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    {
        Archive out = Archive::StoreToFile("/dev/full");
        // The text stays in the buffer, so the device's error can appear only when Close writes it
        // out.
        out << "fits in the buffer";
        EXPECT_THROW(out.Close(), ArchiveError);
    }
    {
        Archive out = Archive::StoreToFile("/dev/full");
        const std::string big = Pattern(2 * Archive::BufferSize);
        // More than one buffer has to be written at once, so the operator itself throws. The
        // archive then stays failed: even a small value that would fit the buffer is refused.
        EXPECT_THROW(out << big, ArchiveError);
        EXPECT_THROW(out << std::int32_t(1), ArchiveError);
    }
    {
        // Without Close the destructor is left with the unwritten data and must swallow the error,
        // since an exception leaving a destructor ends the program.
        Archive out = Archive::StoreToFile("/dev/full");
        out << "left to the destructor";
    }
}

// A file archive's buffer holds read bytes while it loads and nothing once
// closed: neither may take a write.
TEST_F(ArchiveFileTest, LoadingOrClosedFileArchivesRefuseWrites)
{
    const std::filesystem::path path = folder_.Path() / "refusing.bin";
    Archive out = Archive::StoreToFile(path);
    out << std::int32_t(1) << std::int32_t(2);
    out.Close();
    EXPECT_THROW(out << std::int32_t(3), ArchiveError);
    EXPECT_THROW(out << "text", ArchiveError);

    Archive in = Archive::LoadFromFile(path);
    std::int32_t value = 0;
    in >> value;
    // The refused writes must leave the read position alone as well, so the next read still
    // returns 2, the second value.
    EXPECT_THROW(in << std::uint8_t(3), ArchiveError);
    EXPECT_THROW(in << "text", ArchiveError);
    EXPECT_THROW(in.Write("x", 1), ArchiveError);
    in >> value;
    EXPECT_EQ(value, 2);
    EXPECT_EQ(ReadWholeFile(path), Le32(1) + Le32(2));
}

TEST_F(ArchiveFileTest, MovedArchivesKeepTheirFile)
{
    const std::filesystem::path path = folder_.Path() / "moved.bin";
    Archive first = Archive::StoreToFile(path);
    first << std::int32_t(1);
    Archive second = Archive::StoreToMemory();
    // The first value may still be in the buffer, so the assignment has to carry the buffer along
    // with the open file. The result must hold 1 and then 2, written through two different
    // objects.
    second = std::move(first);
    second << std::int32_t(2);
    second.Close();
    EXPECT_EQ(ReadWholeFile(path), Le32(1) + Le32(2));

    Archive in = Archive::LoadFromFile(path);
    std::int32_t value = 0;
    in >> value;
    // A loading archive takes its position with it, so reading goes on with the second value and
    // ends with nothing left.
    Archive moved(std::move(in));
    moved >> value;
    EXPECT_EQ(value, 2);
    EXPECT_EQ(moved.BytesLeft(), 0u);
}
