// Documents for the clipboard tests: records written out by hand, and articles of the
// built-in demo book loaded through the reader's own article store.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "clipboard/transfer.h"
#include "resources/builtin_resources.h"
#include "tests/support/book_bytes.h"
#include "tools/book/book.h"

namespace vaelo::testing {

struct Record {
    std::uint8_t flags;
    std::uint8_t indent;
    std::string text;  // letter code
};

inline Bytes DocumentBytes(std::initializer_list<Record> records) {
    Bytes out;
    for (const Record& r : records) {
        out.push_back(r.flags);
        out.push_back(r.indent);
        out.insert(out.end(), r.text.begin(), r.text.end());
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

// The text Copy hands on, for the settings given.
inline std::u16string CopyText(const Bytes& doc, content::LetterOptions settings) {
    clipboard::CopyResult result;
    auto text = clipboard::RenderDocumentText(
        doc.data(), static_cast<std::uint32_t>(doc.size() - 1), settings, &result);
    EXPECT_EQ(result, clipboard::CopyResult::Copied);
    return text;
}

// The demo book, open for as long as the object lives.
class DemoBook {
  public:
    DemoBook() : reader_(Container()) {}
    // Article n's document bytes, then the block's zero byte.
    Bytes Article(int n) {
        int status = 0;
        auto bytes = reader_.Load(n, &status);
        EXPECT_TRUE(bytes) << "article " << n << " status " << status;
        Bytes out = bytes ? *bytes : Bytes{};
        out.push_back(0);  // the block's zero after the text, as the store hands it out
        return out;
    }
    // The article with the longest text.
    int Largest() {
        int best = 1;
        std::size_t size = 0;
        for (int n = 1; n <= 260; ++n) {
            const std::size_t s = Article(n).size();
            if (s > size) size = s, best = n;
        }
        return best;
    }

  private:
    static platform::ResourceContainer Container() {
        std::string why;
        auto c = platform::ResourceContainer::View(BuiltinResources(), &why);
        EXPECT_TRUE(c) << why;
        return std::move(*c);
    }
    booktool::BookReader reader_;
};

}  // namespace vaelo::testing
