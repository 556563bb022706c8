#!/usr/bin/env python3
"""Writes assets/Prefabs/Hud/SurprisePanel.json, the skin reward panel: its own canvas with a
title, the claim and decline buttons, and a stage far below the courses where the offered skin
turns in front of the panel's own camera (a virtual camera that outranks the race cameras while
the panel shows). Input scripts reach the buttons at SurprisePanel/ClaimButton and
SurprisePanel/NoThanksButton. Run this again after changing the layout."""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets/Prefabs/Hud/SurprisePanel.json"
STAGE = [0, -500, 0]


def rect(anchor_min, anchor_max, pos, size):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor_min, "anchorMax": anchor_max,
                                                 "anchoredPosition": pos, "sizeDelta": size, "pivot": [0.5, 0.5]}}


def localized(object_id, key):
    """Shows the text table's entry for key in the object's Text, in the language of the moment."""
    return {"type": "TextLocalizer", "fields": {"_key": key, "_text": {"ref": object_id, "component": "Text"}}}


def label(object_id, key, value, size, color):
    return {"name": "Label", "id": object_id, "components": [
        rect([0, 0], [1, 1], [0, 0], [0, 0]),
        {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": "MiddleCenter",
                                    "raycastTarget": False}},
        localized(object_id, key)]}


def button(name, method, key, caption, y, color):
    return {"name": name, "components": [
        rect([0.5, 0], [0.5, 0], [0, y], [620, 150]),
        {"type": "Image", "fields": {"color": color, "raycastTarget": True}},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "panel"}, "component": "SurprisePanel",
                                                   "method": method}]}}],
        "children": [label(name + "Label", key, caption, 56, [0.1, 0.1, 0.1, 1])]}


def main():
    panel = {"name": "SurprisePanel", "id": "panel", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 30}},
        {"type": "GraphicRaycaster"},
        {"type": "SurprisePanel", "fields": {"cameraObj": {"ref": "panelCam"}, "_rewardObjParent": {"ref": "reward"}}}],
        "children": [
            # Strips over the play screen above and below the stage, which shows through between them.
            {"name": "TopStrip", "components": [
                rect([0, 0.8], [1, 1], [0, 0], [0, 0]),
                {"type": "Image", "fields": {"color": [0.1, 0.14, 0.25, 0.92], "raycastTarget": True}}]},
            {"name": "BottomStrip", "components": [
                rect([0, 0], [1, 0.36], [0, 0], [0, 0]),
                {"type": "Image", "fields": {"color": [0.1, 0.14, 0.25, 0.92], "raycastTarget": True}}]},
            {"name": "Title", "id": "title", "components": [
                rect([0.5, 1], [0.5, 1], [0, -250], [900, 160]),
                {"type": "Text", "fields": {"text": "A new skin!", "fontSize": 84, "color": [1, 1, 1, 1],
                                            "alignment": "MiddleCenter", "raycastTarget": False}},
                localized("title", "surprise_panel_title")]},
            button("ClaimButton", "ClaimButton", "surprise_panel_claim", "Get it (ad)", 440, [1.0, 0.82, 0.3, 1]),
            button("NoThanksButton", "NoThanksButton", "coin_refuse", "No, thanks", 240, [0.85, 0.88, 0.92, 1]),
            {"name": "Stage", "position": STAGE, "children": [
                {"name": "RewardParent", "id": "reward", "position": [0, 0, 0],
                 "components": [{"type": "RotateObj", "fields": {"rotate": [0, 360, 0], "time": 4}}]},
                # Looking a little down past the skin, so that it stands in the upper half of the picture.
                {"name": "PanelCam", "id": "panelCam", "active": False, "position": [0, 3.2, -13],
                 "rotation": [16, 0, 0],
                 "components": [{"type": "VirtualCamera", "fields": {"priority": 100, "fieldOfView": 40}}]}]}]}
    OUT.write_text(json.dumps(panel, indent=1) + "\n")


if __name__ == "__main__":
    main()
