#pragma once

/// Registers the camera layer's layout types (Camera, CameraHolderChild, MainCameraController,
/// CameraBlockingRayCaster, LookToCamera); called at boot before any rig loads.
void RegisterCameraLayoutTypes();
