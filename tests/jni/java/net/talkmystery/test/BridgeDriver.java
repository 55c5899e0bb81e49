package net.talkmystery.test;

import java.util.ArrayList;
import java.util.List;

import net.talkmystery.TalkMysteryActivity;

// Loads the game's native library into a real JVM, has the game call the host, answers through
// the four entry points and checks what arrived on each side. Exit status 0 when all holds.
public class BridgeDriver {
    // Makes the game's calls (NativeManager) and returns how many share completions ran.
    static native int runGameCalls();
    // Probes the JNI host directly; "" when every probe held, else what failed.
    static native String probeBridge();
    // Starts recording the four custom events on the engine's dispatcher.
    static native void listen();
    // The events heard since the last call, comma-separated.
    static native String heard();

    private static final List<String> failures = new ArrayList<>();

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures.add(what);
        }
    }

    private static void checkEqual(String expected, String actual, String what) {
        check(expected.equals(actual), what + ": expected [" + expected + "] got [" + actual + "]");
    }

    public static void main(String[] args) {
        System.load(args[0]);

        int completions = runGameCalls();
        checkEqual("2", String.valueOf(completions), "share completions");

        String[] expected = {
            "showRectangle(568.5,true)",
            "hideRectangle()",
            "shareTwitter(「消えた手紙🎉」のダメ男はだれ？\n#zanmo男|)",
            "shareTwitter(人物紹介「ミカ」\n#zanmo男|/tmp/writable/screenshot.png)",
            "openURL(https://example.org/review?app=talk&lang=ja)",
            "showAdstir()",
            "confirmMessage(ステージ選択に戻りますか？|はい|いいえ)",
            "sendScreen(ステージ12)",
            "sendEvent(ヒント|ヒント見る|最初の３回)",
            "showInterstitial()",
            "sendScreen(bad\uFFFD\uFFFDend)",
            "sendScreen(𠮷野家 😀)",
        };
        List<String> calls = TalkMysteryActivity.calls;
        checkEqual(String.valueOf(expected.length), String.valueOf(calls.size()), "number of host calls");
        for (int i = 0; i < Math.min(expected.length, calls.size()); ++i) {
            checkEqual(expected[i], calls.get(i), "host call " + (i + 1));
        }
        // The emoji arrived as one code point (a surrogate pair), not as mangled bytes.
        if (calls.size() > 2) {
            String share = calls.get(2);
            int at = share.indexOf("🎉");
            check(at >= 0 && share.codePointAt(at) == 0x1F389 && Character.charCount(share.codePointAt(at)) == 2,
                  "emoji is one code point");
        }

        checkEqual("", probeBridge(), "bridge probes");

        listen();
        TalkMysteryActivity.adstirSuccess();
        checkEqual("adstir_callback_sccess", heard(), "adstirSuccess");
        TalkMysteryActivity.adstirFailed();
        checkEqual("adstir_callback_failed", heard(), "adstirFailed");
        TalkMysteryActivity.confirmPositive();
        checkEqual("confirm_positive", heard(), "confirmPositive");
        TalkMysteryActivity.confirmNegative();
        checkEqual("confirm_negative", heard(), "confirmNegative");

        if (failures.isEmpty()) {
            System.out.println("JNI bridge: all checks passed");
            System.exit(0);
        }
        for (String failure : failures) {
            System.out.println("FAILED: " + failure);
        }
        System.exit(1);
    }
}
