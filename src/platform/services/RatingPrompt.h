#pragma once
// The rating plug-in outside the game: asked to show its "rate this game" prompt over the running app.
// Fire and forget: it answers nothing, and the game goes on at once.
namespace ts {

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // Makes the plug-in for this request and calls its ShowRate with the app's current activity.
    virtual void ShowRate() = 0;
};

}  // namespace ts
