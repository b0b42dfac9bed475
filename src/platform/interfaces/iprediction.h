// The client's prediction object as the engine drives it, "QClientPrediction001":
// told which user commands the server acknowledged, it runs the newer ones again
// on the client, and it keeps the local player's view origin and angles.
#pragma once

#define VCLIENT_PREDICTION_INTERFACE_VERSION "QClientPrediction001"

class Vector;
class QAngle;

class IPrediction
{
public:
	virtual ~IPrediction() = default;
	virtual void Init() = 0;
	virtual void Shutdown() = 0;
	// Once a frame: the frame the server's last packet started from, whether it
	// is valid, the newest command the server acknowledged and the newest sent.
	virtual void Update(int startFrame, bool bValidFrame, int incomingAcknowledged, int outgoingCommand) = 0;
	// Around an entity packet: the commands it acknowledges and its world-update number.
	virtual void PreEntityPacketReceived(int commandsAcknowledged, int currentWorldUpdatePacket) = 0;
	virtual void PostEntityPacketReceived() = 0;
	virtual void PostNetworkDataReceived(int commandsAcknowledged) = 0;
	// A full update arrived: prediction starts again from it.
	virtual void OnReceivedUncompressedPacket() = 0;
	virtual int GetWaterLevel() = 0;
	virtual void GetViewOrigin(Vector &origin) = 0;
	virtual void SetViewOrigin(const Vector &origin) = 0;
	virtual void GetViewAngles(QAngle &angles) = 0;
	virtual void SetViewAngles(const QAngle &angles) = 0;
	virtual void GetLocalViewAngles(QAngle &angles) = 0;
	virtual void SetLocalViewAngles(const QAngle &angles) = 0;
};
