// IChoreoEventCallback: how the scene clock tells its owner that events start,
// run and end, and asks whether a pausing event's condition is met.
#pragma once

class ChoreoScene;
class CChoreoEvent;

class IChoreoEventCallback
{
public:
	virtual void OnEventStart(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) = 0;
	virtual void OnEventEnd(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) = 0;
	virtual void OnEventProcess(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) = 0;
	virtual bool IsEventComplete(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) = 0;

protected:
	~IChoreoEventCallback() = default;
};
