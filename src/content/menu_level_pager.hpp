#pragma once
// Pages the level list without a swipe: the arrow buttons beside it and the
// mouse wheel step one page at a time, gliding as a swipe's end does.

#include "frontend/scrollreact.hpp"
#include "platform/core/behaviour.hpp"

namespace content {

class LevelPager final : public engine::Behaviour<LevelPager> {
public:
    engine::Ref<game::scrollreact> pages;

    // While the level list shows: the wheel turns pages (down is the next one).
    void update() override;
    // "levelpageprev" and "levelpagenext" from the arrow buttons.
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "LevelPager"; }

    // Moves `by` pages from the page shown (or being glided to), held to the first and last.
    void turn(int by);

private:
    float wheel_ = 0.0f;  // notches not yet turned into a page (fine-grained wheels)
};

}  // namespace content
