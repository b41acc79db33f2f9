/*
 * Keeps the single ReaderState, made on first use; ResetReader destroys it and puts a
 * default-built one in its place.
 */
#include "app/reader_state.h"

#include <memory>

namespace vaelo {
namespace {

std::unique_ptr<ReaderState>& Instance() {
    static std::unique_ptr<ReaderState> state = std::make_unique<ReaderState>();
    return state;
}

}  // namespace

ReaderState& Reader() { return *Instance(); }

void ResetReader() { Instance() = std::make_unique<ReaderState>(); }

}  // namespace vaelo
