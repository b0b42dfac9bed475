// Scene files: any text read as a scene (with the passes that tie its events
// together) is written out; the written text, read back and written again,
// settles on one form that a further read and write keep unchanged. The scene
// clock is then run over the scene forward and back.
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/file/choreoscenereader.h"
#include "dlls/animation/choreography/file/choreoscenewriter.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
SpewRetval_t FuzzSceneFileSilentSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

void FuzzSceneFileSilentPrint(const char *)
{
}

std::string FuzzSceneFileWrite(ChoreoScene &scene)
{
	scene.MarkForSaveAll(true);
	CChoreoSceneWriter writer(scene);
	writer.WriteScene(true);
	return writer.Text();
}

// Reads written text as it stands, without the passes, so that what the
// reader and the writer do is all that changes it.
std::string FuzzSceneFileRewrite(const std::string &text)
{
	ChoreoScene scene(nullptr);
	scene.SetPrintFunction(FuzzSceneFileSilentPrint);
	CSceneTextTokenizer tokens(text.c_str());
	CChoreoSceneReader(scene, tokens).ReadScene();
	return FuzzSceneFileWrite(scene);
}

// Setting parameters2 drops one trailing blank, so such text loses a blank at
// every read: the one drift the format has.
bool FuzzSceneFileHasDriftingText(const ChoreoScene &scene)
{
	for (int i = 0; i < scene.GetEventCount(); ++i)
	{
		const std::string text = scene.GetEvent(i)->GetParameters2();
		if (!text.empty() && text.back() == ' ')
			return true;
	}
	return false;
}

void FuzzSceneFileRunClock(ChoreoScene &scene)
{
	scene.SetSpeechLatency(0.15f);
	scene.ResetPlayback(true, 0.0f, 1.0f);
	for (int step = 0; step < 8; ++step)
	{
		scene.AdvanceTo(scene.GetTime() + 0.5f);
		if (scene.ArePausesComplete())
			scene.ResumeAfterPause();
	}
	scene.AdvanceTo(-1.0f);
	scene.IsFinished();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(FuzzSceneFileSilentSpew);
	const std::string text(reinterpret_cast<const char *>(pData), size);

	ChoreoScene scene(nullptr);
	scene.SetPrintFunction(FuzzSceneFileSilentPrint);
	CSceneTextTokenizer tokens(text.c_str());
	scene.ParseFromBuffer("scenes/fuzz.qcd", &tokens);
	const std::string written = FuzzSceneFileWrite(scene);
	scene.Print();

	const std::string settled = FuzzSceneFileRewrite(written);
	if (!FuzzSceneFileHasDriftingText(scene) && FuzzSceneFileRewrite(settled) != settled)
		__builtin_trap();

	ChoreoScene copy(nullptr);
	copy.CopyFrom(scene);
	if (FuzzSceneFileWrite(copy) != written)
		__builtin_trap();
	FuzzSceneFileRunClock(scene);
	return 0;
}
