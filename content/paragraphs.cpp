/*
 * Turns a strict walk's refusal into the one-sentence report, giving the offset of the refused
 * record's flags byte and, where it helps, the data's length.
 */
#include "content/paragraphs.h"

namespace vaelo::content {

std::string RefusalMessage(const RecordRefusal& refusal) {
    const std::string at = std::to_string(refusal.offset);
    switch (refusal.kind) {
        case RecordRefusal::Kind::None:
            return {};
        case RecordRefusal::Kind::BytesAfterEnd:
            // The unread bytes are those after the zero flags byte: a zero at offset 10 in 14
            // bytes of data leaves 14 − 10 − 1 = 3.
            return "an end record at offset " + at + " with " +
                   std::to_string(refusal.length - refusal.offset - 1) +
                   " bytes after it that are never read";
        case RecordRefusal::Kind::CutBeforeIndent:
            return "the record at offset " + at + " is cut short before its indent";
        case RecordRefusal::Kind::NoTextZero:
            return "the text of the record at offset " + at + " has no zero byte of its own";
        case RecordRefusal::Kind::PastEnd:
            return "the record at offset " + at + " lies past the end of the data (" +
                   std::to_string(refusal.length) + " bytes)";
    }
    return {};
}

}  // namespace vaelo::content
