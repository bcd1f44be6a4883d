// The chain of parameter records: released in a loop, appended in O(1).
#include "classes/ChunkParam.h"

#include <utility>

namespace vst {

ChunkParam::~ChunkParam() {
    // Unlink each following parameter before destroying it, so that every
    // destructor below sees an empty `next` and the chain is released in a
    // loop rather than by one nested call per parameter.
    std::unique_ptr<ChunkParam> rest = std::move(next);
    while (rest) {
        std::unique_ptr<ChunkParam> following = std::move(rest->next);
        rest = std::move(following);
    }
}

void ParamChain::append(ChunkParam* param) {
    if (!param) return;
    if (tail_)
        tail_->next.reset(param);
    else
        head_.reset(param);
    // The appended record may bring a chain of its own; the tail is its end.
    tail_ = param;
    while (tail_->next) tail_ = tail_->next.get();
}

}  // namespace vst
