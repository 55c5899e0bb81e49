package net.talkmystery;

import java.util.ArrayList;
import java.util.List;

// Stands in for the phone's host activity: the nine static methods the game calls, each
// recording its call, and the four native methods through which the host answers.
public class TalkMysteryActivity {
    public static final List<String> calls = new ArrayList<>();

    public static void showRectangle(float position, boolean flag) {
        calls.add("showRectangle(" + position + "," + flag + ")");
    }

    public static void hideRectangle() {
        calls.add("hideRectangle()");
    }

    public static void shareTwitter(String text, String imagePath) {
        calls.add("shareTwitter(" + text + "|" + imagePath + ")");
    }

    public static void openURL(String url) {
        calls.add("openURL(" + url + ")");
    }

    public static void showAdstir() {
        calls.add("showAdstir()");
    }

    public static void confirmMessage(String message, String positive, String negative) {
        calls.add("confirmMessage(" + message + "|" + positive + "|" + negative + ")");
    }

    public static void sendScreen(String screen) {
        calls.add("sendScreen(" + screen + ")");
    }

    public static void sendEvent(String category, String action, String label) {
        calls.add("sendEvent(" + category + "|" + action + "|" + label + ")");
    }

    public static void showInterstitial() {
        calls.add("showInterstitial()");
    }

    // Not part of the host's interface: lets the test see a throwing host and a string result.
    public static void explode() {
        throw new IllegalStateException("host failure on purpose");
    }

    public static String echo(String text) {
        return "<" + text + ">";
    }

    public static native void adstirSuccess();
    public static native void adstirFailed();
    public static native void confirmPositive();
    public static native void confirmNegative();
}
