#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;

AudioClipRef clipOf(const char* name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 1000;
    clip->samples.resize(static_cast<std::size_t>(seconds * 1000));
    return clip;
}

class AudioTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    AudioTest() : audio(engine().addSystem<engine::AudioSystem>()) {}

    // A source that does not start by itself.
    AudioSource& source(const char* object, AudioClipRef clip = nullptr) {
        auto& s = make(object).addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        return s;
    }
    engine::RecordingAudioBackend& rec() { return *audio.recorder(); }

    engine::AudioSystem& audio;
};

TEST_F(AudioTest, PlayAndOneShotAreRecordedWithClipSourceAndLevels) {
    AudioSource& horn = source("horn", clipOf("beep", 1.0));
    horn.volume = 0.5f;
    horn.pitch = 1.2f;
    horn.play();
    horn.playOneShot(clipOf("crash", 0.3), 0.5f);
    ASSERT_EQ(rec().played.size(), 2u);
    const auto& played = rec().played[0];
    EXPECT_EQ(played.clip, "beep");
    EXPECT_EQ(played.source, "horn");
    EXPECT_FLOAT_EQ(played.volume, 0.5f);
    EXPECT_FLOAT_EQ(played.pitch, 1.2f);
    EXPECT_FALSE(played.oneShot);
    const auto& shot = rec().played[1];
    EXPECT_EQ(shot.clip, "crash");
    EXPECT_FLOAT_EQ(shot.volume, 0.25f);
    EXPECT_TRUE(shot.oneShot);
    EXPECT_EQ(rec().count("beep"), 1u);
    // A one-shot does not make the source's own clip play.
    EXPECT_TRUE(horn.isPlaying());
    AudioSource& quiet = source("quiet", clipOf("x", 1.0));
    quiet.playOneShot(clipOf("click", 0.1));
    EXPECT_FALSE(quiet.isPlaying());
}

// Switched off, the recorder keeps nothing, while the sources still play and count as heard.
TEST_F(AudioTest, ARecorderSwitchedOffKeepsNoLogAndTheSoundsStillPlay) {
    rec().setRecording(false);
    AudioSource& horn = source("horn", clipOf("beep", 1.0));
    horn.play();
    horn.playOneShot(clipOf("crash", 0.3));
    horn.stop();
    EXPECT_TRUE(rec().played.empty());
    EXPECT_TRUE(rec().stopped.empty());
    horn.play();
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_EQ(audio.audibleCount(), 2);  // the source and its one-shot
    rec().setRecording(true);
    horn.playOneShot(clipOf("crash", 0.3));
    ASSERT_EQ(rec().played.size(), 1u);
    EXPECT_EQ(rec().played[0].clip, "crash");
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        bool loop;
        int framesStillPlaying;  // at 60 fps, for a half-second clip
        bool playingAfter;
    };
    const Case cases[] = {
        {1.0f, false, 29, false},
        {2.0f, false, 14, false},
        {0.5f, false, 59, false},
        {1.0f, true, 29, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " looping" : ""));
        AudioSource& s = source("engine", clipOf("hum", 0.5));
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.play();
        frames(c.framesStillPlaying);
        EXPECT_TRUE(s.isPlaying());
        frames(2);
        EXPECT_EQ(s.isPlaying(), c.playingAfter);
        frames(120);
        EXPECT_EQ(s.isPlaying(), c.playingAfter);
    }
}

TEST_F(AudioTest, StopPauseAndPlayAgain) {
    AudioSource& s = source("music", clipOf("theme", 1.0));
    s.play();
    frames(30);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    frames(60);
    EXPECT_NEAR(s.playedSeconds, 0.5, 1e-6);  // paused time does not count
    s.play();
    frames(31);
    EXPECT_FALSE(s.isPlaying());  // resumed from the middle, so it ended half a second later

    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playedSeconds, 0.0);
    s.stop();  // stopping a silent source tells the backend nothing
    ASSERT_EQ(rec().stopped.size(), 2u);  // the pause and the stop
    EXPECT_EQ(rec().stopped.back(), "music");
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenFirstEnabledOnly) {
    const AudioClipRef siren = clipOf("siren", 10.0);
    AudioSource* police = nullptr;
    AudioSource* silent = nullptr;
    {
        // As a scene builder does: the fields are set before the object wakes.
        engine::Scene::BuildScope scope(scene());
        police = &make("police").addComponent<AudioSource>();
        police->clip = siren;
        silent = &make("silent").addComponent<AudioSource>();
        silent->clip = siren;
        silent->playOnAwake = false;
        EXPECT_EQ(rec().count("siren"), 0u);
    }
    EXPECT_TRUE(police->isPlaying());
    EXPECT_FALSE(silent->isPlaying());
    EXPECT_EQ(rec().count("siren"), 1u);

    // Turning the object off silences it; turning it on again does not restart it.
    police->gameObject().setActive(false);
    EXPECT_FALSE(police->isPlaying());
    police->gameObject().setActive(true);
    frames(1);
    EXPECT_FALSE(police->isPlaying());
    EXPECT_EQ(rec().count("siren"), 1u);
}

TEST_F(AudioTest, SwitchedOffSourceAndMissingClipStaySilent) {
    AudioSource& off = source("off", clipOf("a", 1.0));
    off.setEnabled(false);
    off.play();
    off.playOneShot(clipOf("b", 1.0));
    AudioSource& empty = source("empty");
    empty.play();
    empty.playOneShot(nullptr);
    EXPECT_FALSE(off.isPlaying());
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_TRUE(rec().played.empty());
}

TEST_F(AudioTest, RemovedSourceIsForgotten) {
    AudioSource& s = source("car", clipOf("hum", 5.0));
    s.loop = true;
    s.play();
    scene().destroy(s.gameObject());
    frames(3);  // the system must not touch the removed source
    ASSERT_EQ(rec().stopped.size(), 1u);
    EXPECT_EQ(rec().stopped[0], "car");
}

TEST_F(AudioTest, AGroupMuteSilencesItsSourcesOnlyAndAudibleCountsWhatIsHeard) {
    AudioSource& music = source("music", clipOf("tune", 10.0));
    music.group = engine::AudioGroup::Music;
    music.loop = true;
    AudioSource& engineNote = source("engine", clipOf("hum", 10.0));
    engineNote.loop = true;
    music.play();
    engineNote.play();
    EXPECT_EQ(audio.audibleCount(), 2);

    audio.setGroupMuted(engine::AudioGroup::Effects, true);
    EXPECT_TRUE(engineNote.silenced());
    EXPECT_FALSE(music.silenced());
    EXPECT_EQ(audio.audibleCount(), 1);
    // A one-shot of a muted group is played silenced and is not heard.
    engineNote.playOneShot(clipOf("crash", 0.5));
    EXPECT_TRUE(rec().played.back().muted);
    EXPECT_EQ(audio.audibleCount(), 1);

    audio.setGroupMuted(engine::AudioGroup::Effects, false);
    engineNote.stop();
    engineNote.playOneShot(clipOf("crash", 0.5));  // heard until its clip has had time to end
    EXPECT_EQ(audio.audibleCount(), 3);  // the music, and the two crashes now heard
    frames(32);
    EXPECT_EQ(audio.audibleCount(), 1);
    music.volume = 0.0f;
    EXPECT_EQ(audio.audibleCount(), 0);
}

TEST(AudioWithoutSystem, SourcesDoNothingAndDoNotCrash) {
    testing_support::EngineFixture fx;
    auto& s = fx.make("lonely").addComponent<AudioSource>();
    s.clip = clipOf("hum", 1.0);
    s.play();
    s.playOneShot(s.clip);
    fx.frames(2);
    EXPECT_FALSE(s.isPlaying());
    s.stop();
}

}  // namespace
