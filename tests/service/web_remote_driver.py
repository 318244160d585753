#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the web remote in headless Chromium through Selenium.

Run by web_remote_test.cpp against a running service: drags the music slider and waits
until the service reports the processor holds the value, makes a change through the API
and waits for the slider to follow, and takes the screenshots. Prints the final music
volume on its last line ("music N") for the caller to compare with the processor's memory.
"""
import argparse
import json
import os
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def browser(lang, width, height, profile):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for a in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--user-data-dir=" + profile, "--lang=" + lang,
              "--window-size=%d,%d" % (width, height), "--hide-scrollbars"):
        opts.add_argument(a)
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")
    opts.add_experimental_option("prefs", {"intl.accept_languages": lang})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


def api(base, method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(base + "api/v1/" + path, data=data, method=method,
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read())


def wait(pred, what, limit=10.0):
    end = time.time() + limit
    while time.time() < end:
        v = pred()
        if v:
            return v
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def connected(d):
    WebDriverWait(d, 10).until(
        lambda d: "connected" in d.find_element(By.ID, "banner").get_attribute("class").split())


def run_checks(base):
    profile = tempfile.mkdtemp(prefix="rb482-chromium-")
    d = browser("en-US", 390, 844, profile)
    try:
        d.get(base)
        connected(d)
        slider = d.find_element(By.ID, "vol-music")
        assert slider.get_attribute("aria-label") or d.find_element(
            By.CSS_SELECTOR, 'label[for="vol-music"]').text == "Music"
        # The six level meters are meters a screen reader names, each holding its level.
        meters = d.find_elements(By.CSS_SELECTOR, "#meters [role=meter]")
        assert [m.get_attribute("aria-label") for m in meters] == [
            "Mic 1 level", "Mic 2 level", "Mic 3 level", "Mic 4 level", "Music L level",
            "Music R level"], [m.get_attribute("aria-label") for m in meters]
        for m in meters:
            assert 0 <= int(m.get_attribute("aria-valuenow")) <= 100
        # Drag from the left end to about three quarters of the track.
        width = slider.size["width"]
        ActionChains(d).move_to_element_with_offset(slider, -width // 2 + 2, 0) \
            .click_and_hold().move_by_offset(width // 4, 0).move_by_offset(width // 4, 0) \
            .move_by_offset(width // 4, 0).release().perform()
        moved = int(slider.get_attribute("value"))
        assert 40 <= moved <= 99, moved
        wait(lambda: api(base, "GET", "volume/music")["value"] == moved,
             "the service to hold the dragged value %d" % moved)
        # A change from elsewhere moves the slider and its number.
        other = 13 if moved != 13 else 14
        api(base, "PUT", "volume/music", {"value": other})
        wait(lambda: slider.get_attribute("value") == str(other), "the slider to follow the API")
        assert d.find_element(By.ID, "vol-music-v").text == str(other)
        # The mute button and the API agree both ways.
        d.find_element(By.ID, "mute-echo").click()
        wait(lambda: api(base, "GET", "mute/echo")["value"] is True, "the mute to arrive")
        api(base, "PUT", "mute/echo", {"value": False})
        wait(lambda: d.find_element(By.ID, "mute-echo").get_attribute("aria-pressed") == "false",
             "the mute button to follow")
        return other
    finally:
        d.quit()


def language_follows_browser(base):
    profile = tempfile.mkdtemp(prefix="rb482-chromium-")
    d = browser("zh-CN", 390, 844, profile)
    try:
        d.get(base)
        connected(d)
        assert d.find_element(By.TAG_NAME, "html").get_attribute("lang") == "zh-CN"
        assert d.find_element(By.CSS_SELECTOR, 'label[for="vol-music"]').text == "音乐音量"
        assert d.find_element(By.CSS_SELECTOR, "#meters [role=meter]").get_attribute(
            "aria-label") == "话筒口1 电平"
        d.find_element(By.ID, "lang").click()
        assert d.find_element(By.CSS_SELECTOR, 'label[for="vol-music"]').text == "Music"
    finally:
        d.quit()


def screenshots(base, folder):
    os.makedirs(folder, exist_ok=True)
    for lang, tag in (("zh-CN", "zh"), ("en-US", "en")):
        for w, h in ((390, 844), (1024, 768)):
            profile = tempfile.mkdtemp(prefix="rb482-chromium-")
            d = browser(lang, w, h, profile)
            try:
                metrics = {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": w < 600}
                d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
                d.get(base)
                connected(d)
                time.sleep(0.3)
                d.save_screenshot(os.path.join(folder, "remote_%s_%dx%d.png" % (tag, w, h)))
                # And the whole page, to see the parts below the fold.
                metrics["height"] = max(h, d.execute_script(
                    "return document.documentElement.scrollHeight"))
                d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
                time.sleep(0.2)
                d.save_screenshot(os.path.join(folder, "remote_%s_%dx%d_full.png" % (tag, w, h)))
            finally:
                d.quit()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--url", required=True)
    p.add_argument("--shots", help="folder for the screenshots")
    a = p.parse_args()
    music = run_checks(a.url)
    language_follows_browser(a.url)
    if a.shots:
        screenshots(a.url, a.shots)
    print("music %d" % music)
    return 0


if __name__ == "__main__":
    sys.exit(main())
