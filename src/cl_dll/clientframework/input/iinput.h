// IInput: the client's input system as the engine and the rest of the client
// reach it: user commands made from keys, mouse and joystick, their coding,
// the mouse and the third-person camera.
#pragma once

class C_BaseCombatWeapon;
class CBitReader;
class CBitWriter;
class CUserCmd;
struct KeyButton;

class IInput
{
public:
	virtual void Init() = 0;
	virtual void Shutdown() = 0;
	// The BUTTON_ bits of the key buttons; resetting consumes the presses.
	virtual int GetButtonBits(bool bResetState) = 0;
	virtual void CreateMove(int sequenceNumber, float flInputSampleFrametime, bool bActive) = 0;
	virtual void ExtraMouseSample(float flFrametime, bool bActive) = 0;
	virtual bool WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool bIsNewCommand) = 0;
	virtual void EncodeUserCmdToBuffer(CBitWriter &buffer, int sequenceNumber) = 0;
	virtual void DecodeUserCmdFromBuffer(CBitReader &buffer, int sequenceNumber) = 0;
	virtual CUserCmd *GetUserCmd(int sequenceNumber) = 0;
	virtual void MakeWeaponSelection(C_BaseCombatWeapon *pWeapon) = 0;
	virtual float KeyState(KeyButton *pKey) = 0;
	virtual int KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding) = 0;
	virtual KeyButton *FindKey(const char *pszName) = 0;
	virtual void ControllerCommands() = 0;
	virtual void Joystick_Advanced() = 0;
	virtual void AccumulateMouse() = 0;
	virtual void MouseEvent(int mouseState, bool bDown) = 0;
	virtual void ActivateMouse() = 0;
	virtual void DeactivateMouse() = 0;
	virtual void ClearStates() = 0;
	virtual float GetLookSpring() = 0;
	virtual void GetFullscreenMousePos(int *pX, int *pY, int *pUnclampedX = nullptr, int *pUnclampedY = nullptr) = 0;
	virtual void SetFullscreenMousePos(int x, int y) = 0;
	virtual void ResetMouse() = 0;
	virtual float GetLastForwardMove() = 0;
	virtual void CameraThink() = 0;
	virtual bool CameraIsThirdPerson() = 0;
	virtual void CameraGetOffset(float offset[3]) = 0;
	virtual void CameraToThirdPerson() = 0;
	virtual void CameraToFirstPerson() = 0;
	virtual void CameraStartMouseMove() = 0;
	virtual void CameraEndMouseMove() = 0;
	virtual void CameraStartDistance() = 0;
	virtual void CameraEndDistance() = 0;
	virtual bool CameraInterceptingMouse() = 0;
	virtual void CameraToOrthographic() = 0;
	virtual bool CameraIsOrthographic() = 0;
	virtual void CameraOrthographicSize(float &flWidth, float &flHeight) = 0;
	virtual void AddIKGroundContactInfo(int entindex, float flMinHeight, float flMaxHeight) = 0;
	virtual void ClearInputButton(int bits) = 0;

protected:
	~IInput() = default;
};

// The client's one input object.
extern IInput *g_pInput;
