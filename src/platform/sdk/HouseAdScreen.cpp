/*
 * Builds the ad card, the banner strip and the debugger overlay as scene objects under one shared
 * canvas. Sibling order decides what lies on top: the banner goes first, while the card and the
 * debugger move to the end as they open. The card and debugger are destroyed on closing and built
 * anew, whereas the banner is kept and switched off. The references read null once their scene is
 * gone, so methods test them before use and the next opening rebuilds what is missing.
 */
#include "platform/sdk/HouseAdScreen.hpp"

#include "platform/core/Engine.hpp"
#include "platform/sdk/HouseAdCountdown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mf {
namespace {

constexpr Color CARD_COLOR{0.07f, 0.09f, 0.12f, 0.97f};
constexpr Color CONTROL_COLOR{0.25f, 0.28f, 0.33f, 1.0f};
constexpr Color DEBUGGER_COLOR{0.0f, 0.0f, 0.0f, 0.92f};

// `size` is a size delta: with anchors that span the parent it is added to that span, so {0, 0}
// fills the span exactly; with both anchors at one point it is the plain width and height.
RectTransform& Place(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return *rt;
}

}  // namespace

HouseAdScreen::~HouseAdScreen() {
    // At engine shutdown the scene goes first and these read null.
    Destroy(root_);
}

// A null reference skips both steps, so closing something that is not open does no harm. The reset
// makes the next opening build a new object.
void HouseAdScreen::Destroy(Ref<SceneObject>& object) {
    // Off at once, so that nothing finds or taps it for the rest of the frame.
    if (object) object->SetActive(false);
    if (object) engine_.scene().Destroy(object.Get());
    object.Reset();
}

// Makes the canvas on first use, and again if it went away with its scene. It stays when a card or
// the debugger closes. The raycaster is what lets the buttons below it receive taps.
SceneObject& HouseAdScreen::Root() {
    if (!root_) {
        SceneObject* o = engine_.scene().CreateObject("HouseAdCanvas");
        auto* canvas = o->AddComponent<Canvas>();
        canvas->sortingOrder = SORTING_ORDER;
        o->AddComponent<GraphicRaycaster>();
        root_ = o;
    }
    return *root_;
}

SceneObject& HouseAdScreen::Panel(SceneObject& parent, const std::string& name, Color color) {
    SceneObject* o = engine_.scene().CreateObject(name, &parent);
    Place(*o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    o->AddComponent<Image>()->color = color;
    return *o;
}

// Sets no position or size; the callers pass the label's object to Place for that.
Text& HouseAdScreen::Label(SceneObject& parent, const std::string& name, const std::string& text, int fontSize) {
    SceneObject* o = engine_.scene().CreateObject(name, &parent);
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = Color::White();
    label->alignment = TextAnchor::MiddleCenter;
    // The text takes no taps itself, so it does not get in the way of the button it lies on.
    label->raycastTarget = false;
    // An empty path leaves the component with the font it already has.
    if (!texts_.font.empty()) label->font.path = texts_.font;
    return *label;
}

Button& HouseAdScreen::CloseButton(SceneObject& parent, const std::string& label, std::function<void()> onClick) {
    SceneObject* o = engine_.scene().CreateObject("Close", &parent);
    // Anchors and pivot share the top right corner, so the 240 by 110 button sits 40 units in from
    // the top and right edges.
    Place(*o, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {240, 110});
    o->AddComponent<Image>()->color = CONTROL_COLOR;
    auto* button = o->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));
    Text& text = Label(*o, "Label", label, 44);
    Place(text.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return *button;
}

// --- the full-screen card ----------------------------------------------------------------------

void HouseAdScreen::OpenCard(bool rewarded, double endsAt, std::function<void()> onClose,
                             std::function<void()> onClick) {
    // Takes down any earlier card first, so there is at most one, and its close control does not
    // linger in the references.
    CloseCard();
    rewardedCard_ = rewarded;
    SceneObject& card = Panel(Root(), "Card", CARD_COLOR);
    card.transform().SetAsLastSibling();
    // The whole card is the ad's click area; the close button lies above it with a handler of its
    // own.
    card.AddComponent<Button>()->onClick.AddListener(std::move(onClick));

    Text& title = Label(card, "Title", rewarded ? texts_.rewardedTitle : texts_.interstitialTitle, 64);
    Place(title.gameObject(), {0, 0.55f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text& countdown = Label(card, "Countdown", "", 56);
    Place(countdown.gameObject(), {0, 0.4f}, {1, 0.55f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Lives on the card itself, so the countdown ends when the card is destroyed.
    auto* timer = card.AddComponent<HouseAdCountdown>();
    timer->label = &countdown;
    timer->endsAt = endsAt;
    timer->pattern = rewarded ? texts_.rewardIn : texts_.closeIn;
    // An interstitial has no done text: its label goes blank at zero and the close control appears
    // instead.
    timer->doneText = rewarded ? texts_.rewardEarned : "";
    // Fills the label now, which would otherwise stay empty until the first Update.
    timer->Refresh();

    Button& close = CloseButton(card, rewarded ? texts_.skip : texts_.close, std::move(onClose));
    cardClose_ = &close.gameObject();
    cardCloseLabel_ = close.gameObject().GetComponentInChildren<Text>();
    // A rewarded card can be skipped from the start, giving up the reward. An interstitial keeps
    // its control hidden until CountdownOver.
    close.gameObject().SetActive(rewarded);
    card_ = &card;
}

// Brings both kinds to the same end: an interstitial gains its close control, and a rewarded
// card's visible control changes from skip to close.
void HouseAdScreen::CountdownOver() {
    if (!card_) return;
    if (cardClose_) cardClose_->SetActive(true);
    if (cardCloseLabel_) cardCloseLabel_->text = texts_.close;
}

bool HouseAdScreen::CloseControlShown() const { return cardClose_ && cardClose_->activeInHierarchy(); }

void HouseAdScreen::CloseCard() {
    Destroy(card_);
    cardClose_.Reset();
    cardCloseLabel_.Reset();
}

// --- the banner --------------------------------------------------------------------------------

void HouseAdScreen::ShowBanner(Color background, bool filled, std::function<void()> onClick) {
    if (!banner_) {
        SceneObject* o = engine_.scene().CreateObject("Banner", &Root());
        // Anchored and pivoted at the bottom centre, so the 960 by 150 strip rests on the lower
        // edge.
        Place(*o, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {960, 150});
        o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        if (onClick) button->onClick.AddListener(std::move(onClick));
        Text& label = Label(*o, "Label", texts_.banner, 40);
        Place(label.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label.color = Color(0.1f, 0.1f, 0.1f, 1.0f);
        bannerLabel_ = &label;
        banner_ = o;
        // Below a card or the debugger that is already open.
        o->transform().SetAsFirstSibling();
    }
    banner_->GetComponent<Image>()->color = background;
    banner_->SetActive(true);
    SetBannerFilled(filled);
}

// An unfilled strip still shows its background colour; just the text is switched off.
void HouseAdScreen::SetBannerFilled(bool filled) {
    if (bannerLabel_) bannerLabel_->SetEnabled(filled);
}

void HouseAdScreen::SetBannerColor(Color background) {
    if (banner_) banner_->GetComponent<Image>()->color = background;
}

void HouseAdScreen::HideBanner() {
    if (banner_) banner_->SetActive(false);
}

bool HouseAdScreen::BannerShown() const { return banner_ && banner_->activeInHierarchy(); }

// The banner outlives a change of texts, so it is updated in place. An open card or debugger keeps
// its wording, and the next one opened uses the new texts.
void HouseAdScreen::SetTexts(HouseAdTexts texts) {
    texts_ = std::move(texts);
    if (bannerLabel_) {
        bannerLabel_->text = texts_.banner;
        if (!texts_.font.empty()) bannerLabel_->font.path = texts_.font;
    }
}

// --- the mediation debugger --------------------------------------------------------------------

void HouseAdScreen::OpenDebugger(const std::string& report, std::function<void()> onClose) {
    // When already open, the panel and its close handler are kept; the call just raises it to the
    // top and replaces the report.
    if (!debugger_) {
        SceneObject& panel = Panel(Root(), "Debugger", DEBUGGER_COLOR);
        Text& text = Label(panel, "Report", report, 36);
        text.alignment = TextAnchor::UpperLeft;
        // Leaves 40 units free at the left, right and bottom. At the top the gap is 280 / 2 + 100
        // = 240, which clears the close button, whose lower edge is at 40 + 110 = 150.
        Place(text.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -100}, {-80, -280});
        debuggerReport_ = &text;
        CloseButton(panel, texts_.close, std::move(onClose));
        debugger_ = &panel;
    }
    debugger_->transform().SetAsLastSibling();
    SetDebuggerReport(report);
}

void HouseAdScreen::SetDebuggerReport(const std::string& report) {
    if (debuggerReport_) debuggerReport_->text = report;
}

void HouseAdScreen::CloseDebugger() {
    Destroy(debugger_);
    // Cleared with the panel, so a report set after closing is ignored and DebuggerReport returns
    // an empty string.
    debuggerReport_.Reset();
}

std::string HouseAdScreen::DebuggerReport() const { return debuggerReport_ ? debuggerReport_->text : std::string(); }

}  // namespace mf
