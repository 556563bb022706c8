/*
 * Answers review requests and launches on the local machine, with a rating card built from scene
 * objects. Clients forward both calls to the SDK, which returns a pending operation and completes
 * it from a task posted to the main thread. While a card is up, its operation is remembered, and
 * the button that closes the card must present the same one. Queued tasks and button listeners
 * share a flag that the destructor clears.
 */
#include "platform/sdk/LocalReviewSdk.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mf {
namespace {

constexpr Color SHADE_COLOR{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color CARD_COLOR{0.97f, 0.97f, 0.95f, 1.0f};
constexpr Color STAR_COLOR{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color CONTROL_COLOR{0.8f, 0.82f, 0.85f, 1.0f};
constexpr Color INK{0.1f, 0.1f, 0.1f, 1.0f};

// The pivot is the centre, so positions refer to an element's middle. Where the anchors span the
// parent, the size is added to the parent's: anchors 0 to 1 with size 0 fill it exactly.
void Place(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}

void Label(Scene& scene, SceneObject& parent, const std::string& text, int fontSize) {
    SceneObject* o = scene.CreateObject("Label", &parent);
    Place(*o, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = INK;
    label->alignment = TextAnchor::MiddleCenter;
    // The text covers its whole parent, so it must let clicks through to the button beneath.
    label->raycastTarget = false;
}

}  // namespace

// Matches exactly, including case; other text gives nothing and leaves the choice to the caller.
std::optional<LocalReviewSdk::Outcome> LocalReviewSdk::ParseOutcome(std::string_view text) {
    if (text == "ok") return Outcome::Ok;
    if (text == "request-error") return Outcome::RequestError;
    if (text == "launch-error") return Outcome::LaunchError;
    return std::nullopt;
}

// Holds a plain reference, so a client must not be used after the SDK is destroyed.
class LocalReviewSdk::Client : public ReviewClient {
public:
    explicit Client(LocalReviewSdk& sdk) : sdk_(sdk) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override { return sdk_.Request(); }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override { return sdk_.Launch(info); }

private:
    LocalReviewSdk& sdk_;
};

LocalReviewSdk::LocalReviewSdk(Engine& engine, Outcome outcome) : engine_(engine), outcome_(outcome) {}

// The card's parent is the canvas, so destroying it removes the shade and buttons as well.
// Operations still pending are left uncompleted.
LocalReviewSdk::~LocalReviewSdk() {
    *alive_ = false;
    // At engine shutdown the scene goes first and the card reads null.
    if (card_) engine_.scene().Destroy(card_->parent());
}

std::unique_ptr<ReviewClient> LocalReviewSdk::CreateClient() { return std::make_unique<Client>(*this); }

std::shared_ptr<ReviewOperation> LocalReviewSdk::Request() {
    auto op = std::make_shared<ReviewOperation>();
    ReviewErrorCode error = outcome_ == Outcome::RequestError ? REQUEST_ERROR : ReviewErrorCode::NoError;
    // Numbered from 1 and never empty, so Launch accepts the token; a forced error still carries
    // one.
    std::string token = "local-review-" + std::to_string(++requests_);
    // The task owns a share of the flag, so it can still read it after the SDK is gone.
    engine_.mainThread().Post([alive = alive_, op, error, token] {
        if (*alive) op->Complete(error, ReviewInfo{token});
    });
    return op;
}

std::shared_ptr<ReviewOperation> LocalReviewSdk::Launch(const ReviewInfo& info) {
    auto op = std::make_shared<ReviewOperation>();
    ReviewErrorCode error = ReviewErrorCode::NoError;
    // Checked before the forced outcome: an empty token gives InvalidRequest even when launch
    // errors are forced.
    if (info.token.empty()) error = ReviewErrorCode::InvalidRequest;
    else if (outcome_ == Outcome::LaunchError) error = LAUNCH_ERROR;
    // Errors complete without counting as launches. A launch made while a card is up counts and
    // succeeds, and the open card keeps its own operation.
    if (error != ReviewErrorCode::NoError || engine_.application().headless || card_) {
        // Headless (or with a card already up) the player is taken to have closed it at once.
        if (error == ReviewErrorCode::NoError) ++launches_;
        engine_.mainThread().Post([alive = alive_, op, error] {
            if (*alive) op->Complete(error);
        });
        return op;
    }
    ++launches_;
    OpenCard(op);
    return op;
}

void LocalReviewSdk::OpenCard(std::shared_ptr<ReviewOperation> op) {
    Scene& scene = engine_.scene();
    SceneObject* root = scene.CreateObject("ReviewCanvas");
    root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    root->AddComponent<GraphicRaycaster>();
    SceneObject* shade = scene.CreateObject("Shade", root);
    Place(*shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->AddComponent<Image>()->color = SHADE_COLOR;

    SceneObject* card = scene.CreateObject("Card", root);
    Place(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 560});
    card->AddComponent<Image>()->color = CARD_COLOR;
    SceneObject* title = scene.CreateObject("Title", card);
    // Centred 90 below the card's top edge and 120 high, it covers 30 to 150 below that edge.
    Place(*title, {0, 1}, {1, 1}, {0, -90}, {0, 120});
    Label(scene, *title, "Enjoying Marrow Fen?", 56);

    for (int i = 1; i <= STAR_COUNT; ++i) {
        SceneObject* star = scene.CreateObject("Star" + std::to_string(i), card);
        // Star 3 is the middle one: x runs -300, -150, 0, 150, 300, leaving gaps of 20 between
        // stars 130 wide. The 3 is tied to a STAR_COUNT of 5; another count would need a new
        // middle to stay centred.
        Place(*star, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>((i - 3) * 150), 10}, {130, 130});
        star->AddComponent<Image>()->color = STAR_COLOR;
        star->AddComponent<Button>()->onClick.AddListener([this, alive = alive_, op, i] {
            if (*alive) CloseCard(op, i);
        });
        Label(scene, *star, std::to_string(i), 48);
    }
    SceneObject* later = scene.CreateObject("NotNow", card);
    Place(*later, {0.5f, 0}, {0.5f, 0}, {0, 90}, {320, 100});
    later->AddComponent<Image>()->color = CONTROL_COLOR;
    // Zero stands for closing without a rating, as star values start at 1.
    later->AddComponent<Button>()->onClick.AddListener([this, alive = alive_, op] {
        if (*alive) CloseCard(op, 0);
    });
    Label(scene, *later, "Not now", 44);
    // Set once the card is complete; from here CardOpen is true and further launches open no
    // second card.
    card_ = card;
    cardOp_ = std::move(op);
}

// The first click clears the remembered operation, so a second click on the same card returns here
// and cannot complete it twice. The rating goes only to the log; the operation reports NoError
// whatever was chosen.
void LocalReviewSdk::CloseCard(const std::shared_ptr<ReviewOperation>& op, int stars) {
    if (op != cardOp_ || !card_) return;
    Log::Info(stars > 0 ? "LocalReviewSdk: the player gave " + std::to_string(stars) + " stars"
                        : std::string("LocalReviewSdk: the player closed the card without a rating"));
    SceneObject* root = card_->parent();
    // Deactivated first, so that hiding the card does not depend on when Destroy removes it.
    root->SetActive(false);
    engine_.scene().Destroy(root);
    // Cleared before the completion is posted, so a launch made in response to it can open a new
    // card.
    card_.Reset();
    cardOp_.reset();
    // The service completes after the card is gone, in the next frame, as the real one does.
    engine_.mainThread().Post([alive = alive_, op] {
        if (*alive) op->Complete(ReviewErrorCode::NoError);
    });
}

}  // namespace mf
