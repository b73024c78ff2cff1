/*
 * Drives MoviePlayer without a stage and checks its timelines, sound hooks and button states.
 * Constructing a Shown starts the player, so frame 1 has been entered and its actions have run
 * before the first tick(). The tests then tick or send pointer positions in twips and look at the
 * live tree under root(). References into that tree are taken once and read again after later
 * ticks, since the player updates its timelines in place.
 */
#include "platform/movie/MoviePlayer.h"

#include "tests/movie/MovieFixture.h"

#include <gtest/gtest.h>

namespace orvid::movie::test {
namespace {

// The count is read first, because the move below empties `timeline`.
swf::Sprite spriteOf(swf::SwfTimeline timeline) {
    swf::Sprite s;
    s.declaredFrames = static_cast<int>(timeline.frames.size());
    s.timeline = std::move(timeline);
    return s;
}

swf::DisplayOp named(swf::DisplayOp op, std::string name) {
    op.name = std::move(name);
    return op;
}

// Throws when nothing stands at the depth, so a test fails there instead of reading a default
// object.
const PlacedObject& at(const MovieTimeline& t, std::uint16_t depth) {
    return t.objects.at(depth);
}

// Matrices hold twips: 10 pixels are 200, 20 are 400. The replace carries no matrix, so the 400 of
// frame 2 must survive it. The fourth tick wraps, and frame 1's place fills the emptied list
// again.
TEST(MoviePlayerTest, TheDisplayListFollowsPlaceModifyReplaceAndRemove) {
    Movie m;
    m.add(1, rect(0, 0, 10, 10, solid(kRed))).add(2, rect(0, 0, 10, 10, solid(kBlue)));
    m.on(1, place(1, 1, translate(10, 0))).on(2, modify(1, translate(20, 0)));
    swf::DisplayOp replace = place(1, 2);
    replace.kind = swf::DisplayOpKind::Replace;
    m.on(3, replace).on(4, removal(1));
    Shown s(m.content);
    const MovieTimeline& root = s.player.root();

    EXPECT_EQ(at(root, 1).characterId, 1);
    EXPECT_EQ(at(root, 1).matrix.tx, 200);
    s.player.tick();
    EXPECT_EQ(at(root, 1).matrix.tx, 400);
    s.player.tick();
    EXPECT_EQ(at(root, 1).characterId, 2) << "replaced";
    EXPECT_EQ(at(root, 1).matrix.tx, 400) << "what the replace does not say stays";
    s.player.tick();
    EXPECT_TRUE(root.objects.empty());
    s.player.tick();
    EXPECT_EQ(root.frame, 1);
    EXPECT_EQ(at(root, 1).characterId, 1);
    EXPECT_EQ(at(root, 1).matrix.tx, 200);
}

// The sprite has five frames so that it does not wrap itself when the three-frame main timeline
// does: its fourth frame can only come from playing on. Its matrix must fall back from 600 to 0,
// although the object is kept and frame 1's place gives no matrix.
TEST(MoviePlayerTest, GoingBackRebuildsFromFrameOneKeepingWhatStoodSince) {
    Movie m;
    m.add(1, rect(0, 0, 10, 10, solid(kRed))).add(10, spriteOf(frames(5)));
    m.on(1, place(1, 10)).on(2, place(2, 1)).on(3, modify(1, translate(30, 0)));
    Shown s(m.content);
    const MovieTimeline& root = s.player.root();
    s.player.tick();
    s.player.tick();
    ASSERT_EQ(root.frame, 3);
    const MovieTimeline* sprite = at(root, 1).timeline.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frame, 3);

    s.player.tick(); // the main timeline wraps to frame 1
    EXPECT_EQ(root.frame, 1);
    EXPECT_EQ(at(root, 1).timeline.get(), sprite) << "the same sprite, placed on frame 1";
    EXPECT_EQ(at(root, 1).matrix.tx, 0) << "with frame 1's matrix";
    EXPECT_EQ(sprite->frame, 4) << "and its own frames going on";
    EXPECT_FALSE(root.objects.count(2)) << "frame 2's shape is gone";
}

// The sprite shows its shape on frame 2 alone. From frame 1 four ticks lead to 2, 3, 1, 2, hence
// shown, hidden, hidden, shown. The main timeline has a second frame so that its Stop makes a
// difference.
TEST(MoviePlayerTest, ASpritePlaysItsOwnFramesWhileTheMainTimelineIsStopped) {
    swf::SwfTimeline inner = frames(3);
    inner.frames[1].ops.push_back(place(1, 1));
    inner.frames[2].ops.push_back(removal(1));
    Movie m;
    m.add(1, rect(0, 0, 10, 10, solid(kRed))).add(10, spriteOf(inner));
    m.on(1, place(1, 10)).frame(1).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(2);
    Shown s(m.content);
    const MovieTimeline& sprite = *at(s.player.root(), 1).timeline;
    std::vector<int> seen;
    std::vector<bool> shapeShown;
    for (int i = 0; i < 4; ++i) {
        s.player.tick();
        seen.push_back(sprite.frame);
        shapeShown.push_back(sprite.objects.count(1) > 0);
    }
    EXPECT_EQ(s.player.root().frame, 1);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(shapeShown, (std::vector<bool>{true, false, false, true}));
}

// The tick that enters frame 2 places the sprite. Were it advanced in the same tick it would
// already be on its frame 2.
TEST(MoviePlayerTest, ASpriteMadeDuringATickIsNotAdvancedInIt) {
    Movie m;
    m.add(10, spriteOf(frames(3))).on(2, place(1, 10));
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    Shown s(m.content);
    s.player.tick();
    ASSERT_EQ(s.player.root().frame, 2);
    EXPECT_EQ(at(s.player.root(), 1).timeline->frame, 1);
    s.player.tick();
    EXPECT_EQ(at(s.player.root(), 1).timeline->frame, 2);
}

TEST(MoviePlayerTest, AStopActionHaltsTheTimelineOnItsFrame) {
    Movie m;
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(3);
    Shown s(m.content);
    for (int i = 0; i < 5; ++i) {
        s.player.tick();
    }
    EXPECT_EQ(s.player.root().frame, 2);
    EXPECT_FALSE(s.player.root().playing);
}

// The whole chain runs while the player starts; no tick is needed. It ends because frame 2 has no
// actions. The pushed text gives a path and a label, "/clip" from the root and "three" on it. The
// clip survives the jump back from frame 4 to 2 because frame 1 placed it.
TEST(MoviePlayerTest, GoToActionsJumpByLabelByNumberAndByPushedTarget) {
    swf::SwfTimeline inner = frames(4);
    inner.frames[2].label = "three";
    Movie m;
    m.add(10, spriteOf(inner)).on(1, named(place(1, 10), "clip"));
    m.frame(4).label = "end";
    m.frame(1).actions.push_back({act(swf::ActionOp::GotoLabel, 0, "end")});
    swf::Action pushed = act(swf::ActionOp::GotoPushed, 0, "/clip:three");
    m.frame(4).actions.push_back({pushed, act(swf::ActionOp::GotoFrame, 1)});
    Shown s(m.content);
    const MovieTimeline& root = s.player.root();
    // Frame 1 jumps to "end"; its actions send the sprite to "three", halted, then the main
    // timeline to frame 2 (stored from 0).
    EXPECT_EQ(root.frame, 2);
    EXPECT_TRUE(root.playing);
    const MovieTimeline& clip = *at(root, 1).timeline;
    EXPECT_EQ(clip.frame, 3);
    EXPECT_FALSE(clip.playing);
}

// NextFrame moves the clip to 2 and halts it. The second SetTarget names no target, which puts the
// Stop on the main timeline again.
TEST(MoviePlayerTest, SetTargetActsOnTheNamedTimelineUntilItIsCleared) {
    Movie m;
    m.add(10, spriteOf(frames(3))).on(1, named(place(1, 10), "clip"));
    m.frame(3);
    swf::Action target = act(swf::ActionOp::SetTarget);
    target.target = "clip";
    swf::Action back = act(swf::ActionOp::SetTarget);
    m.frame(1).actions.push_back(
        {target, act(swf::ActionOp::NextFrame), back, act(swf::ActionOp::Stop)});
    Shown s(m.content);
    const MovieTimeline& root = s.player.root();
    const MovieTimeline& clip = *at(root, 1).timeline;
    EXPECT_EQ(clip.frame, 2);
    EXPECT_FALSE(clip.playing);
    EXPECT_FALSE(root.playing);
    EXPECT_EQ(root.frame, 1);
    EXPECT_EQ(s.player.resolve(const_cast<MovieTimeline&>(clip), ".."), &root);
}

// The hooks write into locals declared before the player, so these outlive it. The tick brings
// both timelines to their second frames: the main one stops sounds, the sprite starts sound 7.
TEST(MoviePlayerTest, StopSoundsAndFrameSoundsReachTheHooksFromEveryTimeline) {
    swf::SwfTimeline inner = frames(2);
    inner.frames[1].sounds.push_back({7, {}});
    Movie m;
    m.add(10, spriteOf(inner)).on(1, place(1, 10));
    m.frame(1).sounds.push_back({3, {}});
    m.frame(2).actions.push_back({act(swf::ActionOp::StopSounds)});
    std::vector<std::size_t> started;
    int stops = 0;
    Shown s(m.content,
            {[&](const swf::SoundStart& x) { started.push_back(x.sound); }, [&] { ++stops; }});
    EXPECT_EQ(started, (std::vector<std::size_t>{3}));
    s.player.tick();
    EXPECT_EQ(started, (std::vector<std::size_t>{3, 7})) << "the sprite's frame 2";
    EXPECT_EQ(stops, 1);
}

// With the Stop obeyed, the tick would leave the movie on frame 1.
TEST(MoviePlayerTest, MoviesOfTheNewerScriptModelRunNoActions) {
    Movie m;
    m.frame(1).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(2);
    m.content.newScriptModel = true;
    Shown s(m.content);
    s.player.tick();
    EXPECT_EQ(s.player.root().frame, 2);
}

// Init actions belong to character 10, not to a placement. The first instance is halted on frame 1
// through both ticks; the second appears on the first tick and advances on the next, so the Stop
// did not run for it. The main timeline reaches frame 2, so it was not halted either.
TEST(MoviePlayerTest, InitActionsRunOnceBeforeTheFirstInstancesFirstFrame) {
    Movie m;
    m.add(10, spriteOf(frames(3))).on(1, place(1, 10)).on(2, place(2, 10));
    m.content.initActions[10] = {act(swf::ActionOp::Stop)};
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    Shown s(m.content);
    s.player.tick();
    s.player.tick();
    EXPECT_EQ(at(s.player.root(), 1).timeline->frame, 1) << "halted by the init actions";
    EXPECT_EQ(at(s.player.root(), 2).timeline->frame, 2) << "the second instance plays";
}

// A button: red when up, blue when over, green when pressed; its hit area is the up shape.
Movie buttonMovie() {
    swf::ButtonCharacter b;
    swf::ButtonRecord up;
    up.up = up.hitTest = true;
    up.characterId = 1;
    up.depth = 1;
    // Each state starts as a copy of the one before to keep the depth, then swaps its flags.
    // Clearing hitTest leaves the up shape as the sole hit area.
    swf::ButtonRecord over = up;
    over.up = over.hitTest = false;
    over.over = true;
    over.characterId = 2;
    swf::ButtonRecord down = over;
    down.over = false;
    down.down = true;
    down.characterId = 3;
    b.records = {up, over, down};
    b.actions.push_back({swf::OverDownToOverUp, {act(swf::ActionOp::GotoLabel, 0, "pressed")}});
    // The player just reports this index to the hook, so no sound 5 need exist.
    b.soundOverUp = swf::SoundStart{5, {}};
    Movie m;
    m.add(1, rect(10, 10, 30, 30, solid(kRed)))
        .add(2, rect(10, 10, 30, 30, solid(kBlue)))
        .add(3, rect(10, 10, 30, 30, solid(kGreen)))
        .add(20, b)
        .on(1, place(1, 20));
    m.frame(1).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(2).label = "pressed";
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    return m;
}

// The main timeline is stopped on frame 1, so frame 2 can be reached only through the button.
// Pressing inside and releasing outside passes through OutDown to Idle without running the action;
// releasing inside is the OverDownToOverUp step that does.
TEST(MoviePlayerTest, AButtonAnswersThePointerThroughItsHitArea) {
    std::vector<std::size_t> sounds;
    Shown s(buttonMovie().content,
            {[&](const swf::SoundStart& x) { sounds.push_back(x.sound); }, {}});
    const MovieTimeline& button = *at(s.player.root(), 1).timeline;
    EXPECT_EQ(pixel(s.draw(), 20, 20), kRed);
    EXPECT_TRUE(s.player.hitsButton(tw(20), tw(20)));
    EXPECT_FALSE(s.player.hitsButton(tw(40), tw(20)));

    s.player.pointerMove(tw(40), tw(20), true);
    EXPECT_EQ(button.buttonState, ButtonState::Idle);
    s.player.pointerMove(tw(20), tw(20), true);
    EXPECT_EQ(button.buttonState, ButtonState::OverUp);
    EXPECT_EQ(pixel(s.draw(), 20, 20), kBlue) << "the over state under the pointer";
    EXPECT_EQ(sounds, (std::vector<std::size_t>{5}));

    s.player.pointerDown(tw(20), tw(20));
    EXPECT_EQ(pixel(s.draw(), 20, 20), kGreen);
    s.player.pointerMove(tw(50), tw(50), true);
    EXPECT_EQ(button.buttonState, ButtonState::OutDown);
    s.player.pointerUp(tw(50), tw(50), true);
    EXPECT_EQ(button.buttonState, ButtonState::Idle);
    EXPECT_EQ(s.player.root().frame, 1) << "a release outside is no click";

    // From Idle, the press alone must bring the button to its pressed state, or the release would
    // not count as a click.
    s.player.pointerDown(tw(20), tw(20)); // a touch: no move came first
    s.player.pointerUp(tw(20), tw(20), true);
    EXPECT_EQ(button.buttonState, ButtonState::OverUp);
    EXPECT_EQ(s.player.root().frame, 2) << "the release ran the button's go-to";
}

// The point lies inside the hit area; the last argument, false, is what keeps the button Idle.
TEST(MoviePlayerTest, ACoveredMovieLeavesItsButtonsAlone) {
    Shown s(buttonMovie().content);
    s.player.pointerMove(tw(20), tw(20), false);
    EXPECT_EQ(at(s.player.root(), 1).timeline->buttonState, ButtonState::Idle);
}

} // namespace
} // namespace orvid::movie::test
