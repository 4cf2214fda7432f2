// Every text sidehush prints, each in the two forms it takes: the Shift_JIS
// (code page 932) bytes that pipes, files and the scripts reading them get,
// written as escapes so that they are the same whatever the compiler's
// execution character set; and the UTF-8 text a person's terminal gets.
// Each message is one macro that expands to the pair, "shift_jis",
// "utf-8", for messagePrint (host/text_out.h), which the compiler checks as
// a printf call against both formats. Both forms say the same words: a unit
// test converts every Shift_JIS form of the list at the end to UTF-8 and
// compares.
//
// To add a message: write its UTF-8 text, make the Shift_JIS form from it
// (every byte above 0x7F as a three-digit octal escape, which never runs on
// into the next character) with
//   python3 -c 'import sys; print("".join(chr(b) if b < 128 else "\\%03o" % b for b in sys.argv[1].encode("cp932")))' 'テキスト'
// and name it in MSG_EVERY at the end. What else names a message (the
// end-to-end model, the manual pages, the READMEs) docs/development.md lists.
#ifndef SIDEHUSH_TEXT_MESSAGES_H
#define SIDEHUSH_TEXT_MESSAGES_H

// The UTF-8 forms are plain literals, as the compiler encodes them in its
// execution character set: they are right only where that is UTF-8, the
// default of g++ and clang++ (a u8 prefix would say so itself, but C++20
// makes such a literal char8_t, which printf does not take).
static_assert(sizeof("左") == 4 && "左"[0] == '\xE5' && "左"[1] == '\xB7' && "左"[2] == '\xA6',
              "the execution character set must be UTF-8 (-fexec-charset=UTF-8)");

// One form of a message, for the tests: MSG_SHIFT_JIS(MSG_USAGE).
#define MSG_SHIFT_JIS(...) MSG_FIRST_(__VA_ARGS__)
#define MSG_UTF8(...) MSG_SECOND_(__VA_ARGS__)
#define MSG_FIRST_(shiftJis, utf8) shiftJis
#define MSG_SECOND_(shiftJis, utf8) utf8

#define MSG_USAGE \
    "\203X\203e\203\214\203I wav \203t\203@\203C\203\213\202\251\202\347\215\266\203`\203\203\203\223\203l\203\213\202\360\215\355\217\234\202\265\202\334\202\267.\n" \
    "\210\370\220\224\202\311 <\223\374\227\315\203t\203@\203C\203\213\226\274> <\217o\227\315\203t\203@\203C\203\213\226\274> \202\360\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242.\n" \
    "\n" \
    "\227\341 : sidehush foo.wav bar.wav L .... \215\266\202\360\217\301\202\267(L\217\310\227\252\211\302)\n" \
    "\227\341 : sidehush foo.wav bar.wav R .... \211E\202\360\217\301\202\267\n", \
    "ステレオ wav ファイルから左チャンネルを削除します.\n" \
    "引数に <入力ファイル名> <出力ファイル名> を指定してください.\n" \
    "\n" \
    "例 : sidehush foo.wav bar.wav L .... 左を消す(L省略可)\n" \
    "例 : sidehush foo.wav bar.wav R .... 右を消す\n"

#define MSG_SILENCE_LEFT \
    "\215\266\203`\203\203\203\223\203l\203\213\202\360\217\301\202\265\202\334\202\267.\n", \
    "左チャンネルを消します.\n"

#define MSG_SILENCE_RIGHT \
    "\211E\203`\203\203\203\223\203l\203\213\202\360\217\301\202\265\202\334\202\267.\n", \
    "右チャンネルを消します.\n"

#define MSG_CONVERTED \
    "\n" \
    "%s \202\360 %s\202\326\225\317\212\267\202\265\202\334\202\265\202\275.\n", \
    "\n" \
    "%s を %sへ変換しました.\n"

#define MSG_READER_OPEN_FAILED \
    " %s\202\360\203I\201[\203v\203\223\202\305\202\253\202\334\202\271\202\361.\n", \
    " %sをオープンできません.\n"

#define MSG_REPORT_TITLE \
    "\n" \
    "%s :\n", \
    "\n" \
    "%s :\n"

#define MSG_SHORT_RIFF_HEADER \
    " %ld \202\305\223\307\202\335\215\236\202\335\216\270\224s.\n", \
    " %ld で読み込み失敗.\n"

#define MSG_NOT_RIFF \
    "'RIFF' \203t\203H\201[\203}\203b\203g\202\305\202\310\202\242.\n", \
    "'RIFF' フォーマットでない.\n"

#define MSG_NOT_WAVE \
    "'WAVE' \202\252\226\263\202\242.\n", \
    "'WAVE' が無い.\n"

#define MSG_FMT_CHUNK \
    "\"fmt \"\202\314\222\267\202\263: %ld [bytes]\n" \
    "\n", \
    "\"fmt \"の長さ: %ld [bytes]\n" \
    "\n"

#define MSG_DATA_CHUNK \
    "\n" \
    "\"data\" \202\314\222\267\202\263: %ld [bytes]\n", \
    "\n" \
    "\"data\" の長さ: %ld [bytes]\n"

#define MSG_OTHER_CHUNK \
    "\"%c%c%c%c\"\202\314\222\267\202\263: %ld [bytes]\n" \
    "\n", \
    "\"%c%c%c%c\"の長さ: %ld [bytes]\n" \
    "\n"

#define MSG_FMT_FORMAT_TAG \
    "             \203f\201[\203^\214`\216\256: %u (1 = PCM)\n", \
    "             データ形式: %u (1 = PCM)\n"

#define MSG_FMT_CHANNELS \
    "           \203`\203\203\203\223\203l\203\213\220\224: %u\n", \
    "           チャンネル数: %u\n"

#define MSG_FMT_SAMPLE_RATE \
    "     \203T\203\223\203v\203\212\203\223\203O\216\374\224g\220\224: %lu [Hz]\n", \
    "     サンプリング周波数: %lu [Hz]\n"

#define MSG_FMT_BYTE_RATE \
    "          \203o\203C\203g\220\224 / \225b: %lu [bytes/sec]\n", \
    "          バイト数 / 秒: %lu [bytes/sec]\n"

// One blank more than in Shift_JIS: "×" takes two bytes there, two columns
// on a Shift_JIS console, but one column on a UTF-8 terminal.
#define MSG_FMT_BLOCK_ALIGN \
    " \203o\203C\203g\220\224\201~\203`\203\203\203\223\203l\203\213\220\224: %u [bytes]\n", \
    "  バイト数×チャンネル数: %u [bytes]\n"

#define MSG_FMT_BITS \
    "    \203r\203b\203g\220\224 / \203T\203\223\203v\203\213: %u [bits/sample]\n", \
    "    ビット数 / サンプル: %u [bits/sample]\n"

#define MSG_NOT_STEREO \
    "\n" \
    "\202\261\202\314\203v\203\215\203O\203\211\203\200\202\315\203X\203e\203\214\203I\202\314\203t\203@\203C\203\213\202\360\221\316\217\333\202\306\202\265\202\334\202\267.\n", \
    "\n" \
    "このプログラムはステレオのファイルを対象とします.\n"

#define MSG_CHANNEL_COUNT \
    "\202\261\202\314wav\203t\203@\203C\203\213\202\314\203`\203\203\203\223\203l\203\213\220\224\202\315 %d \202\305\202\267\201D\n", \
    "このwavファイルのチャンネル数は %d です．\n"

#define MSG_NOT_PCM \
    "\n" \
    "\202\261\202\314\203v\203\215\203O\203\211\203\200\202\315\226\263\210\263\217kPCM\202\314\202\335\202\360\221\316\217\333\202\306\202\265\202\334\202\267.\n", \
    "\n" \
    "このプログラムは無圧縮PCMのみを対象とします.\n"

#define MSG_FORMAT_TAG \
    "\202\261\202\314wav\203t\203@\203C\203\213\202\314\214`\216\256\202\315 %04X \202\305\202\267\201D\n", \
    "このwavファイルの形式は %04X です．\n"

#define MSG_NOT_8_OR_16_BITS \
    "\n" \
    "\202\261\202\314\203v\203\215\203O\203\211\203\200\202\3158/16\203r\203b\203g\203T\203\223\203v\203\212\203\223\203O\202\263\202\352\202\275\202\340\202\314\202\360\221\316\217\333\202\306\202\265\202\334\202\267\n", \
    "\n" \
    "このプログラムは8/16ビットサンプリングされたものを対象とします\n"

#define MSG_BITS \
    "\202\261\202\314wav\203t\203@\203C\203\213\202\314 bits/sec\202\315 %d \202\305\202\267\201D\n", \
    "このwavファイルの bits/secは %d です．\n"

#define MSG_NO_FMT_CHUNK \
    "'fmt ' \202\252\226\263\202\242.\n", \
    "'fmt ' が無い.\n"

#define MSG_NO_DATA_CHUNK \
    "'data' \202\252\226\263\202\242.\n", \
    "'data' が無い.\n"

#define MSG_OPEN_FAILED \
    "%s \202\360\203I\201[\203v\203\223\202\305\202\253\202\334\202\271\202\361.\n", \
    "%s をオープンできません.\n"

#define MSG_HEADER_WRITE_FAILED \
    "\203w\203b\203_\202\360\217\221\202\253\215\236\202\337\202\334\202\271\202\361: %s\n", \
    "ヘッダを書き込めません: %s\n"

#define MSG_DATA_WRITE_FAILED \
    "wavDataWrite\202\305\203G\203\211\201[\224\255\220\266.\n", \
    "wavDataWriteでエラー発生.\n"

#define MSG_SAME_FILE \
    "\223\374\227\315\202\306\217o\227\315\202\252\223\257\202\266\203t\203@\203C\203\213\202\305\202\267: %s\n", \
    "入力と出力が同じファイルです: %s\n"

#define MSG_OUTPUT_WRITE_FAILED \
    "%s \202\311\217\221\202\253\215\236\202\337\202\334\202\271\202\361.\n", \
    "%s に書き込めません.\n"

#define MSG_READ_FAILED \
    "%s \202\360\223\307\202\335\215\236\202\337\202\334\202\271\202\361.\n", \
    "%s を読み込めません.\n"

#define MSG_SAME_FILE_UNKNOWN \
    "\223\374\227\315\202\306\217o\227\315\202\252\223\257\202\266\203t\203@\203C\203\213\202\251\212m\202\251\202\337\202\347\202\352\202\334\202\271\202\361: %s\n", \
    "入力と出力が同じファイルか確かめられません: %s\n"

// The input's file, found again for the copy, is not the one whose header
// was read, or has changed since.
#define MSG_INPUT_CHANGED \
    "%s \202\315\225\317\212\267\202\314\223r\222\206\202\305\225\317\215X\202\263\202\352\202\334\202\265\202\275.\n", \
    "%s は変換の途中で変更されました.\n"

#define MSG_STDOUT_WRITE_FAILED \
    "\225W\217\200\217o\227\315\202\311\217\221\202\253\215\236\202\337\202\334\202\271\202\361.\n", \
    "標準出力に書き込めません.\n"

// sidehush.exe started by Explorer (double-clicked, or given files dropped
// on it): it converts nothing and says where the files go.
#define MSG_FILE_MANAGER_START \
    "sidehush.exe \202\315\203R\203}\203\223\203h\203v\203\215\203\223\203v\203g\202\251\202\347\216g\202\244\203v\203\215\203O\203\211\203\200\202\305\202\267. \203t\203@\203C\203\213\202\315\211\275\202\340\225\317\202\246\202\304\202\242\202\334\202\271\202\361.\n" \
    "\203X\203e\203\214\203I wav \203t\203@\203C\203\213\202\315\216\237\202\314\203A\203C\203R\203\223\202\326\203h\203\211\203b\203O&\203h\203\215\203b\203v\202\265\202\304\202\255\202\276\202\263\202\242.\n" \
    "  \215\266\203`\203\203\203\223\203l\203\213\202\360\217\301\202\267\202\310\202\347 sidehush-silence-left.exe\n" \
    "  \211E\203`\203\203\203\223\203l\203\213\202\360\217\301\202\267\202\310\202\347 sidehush-silence-right.exe\n", \
    "sidehush.exe はコマンドプロンプトから使うプログラムです. ファイルは何も変えていません.\n" \
    "ステレオ wav ファイルは次のアイコンへドラッグ&ドロップしてください.\n" \
    "  左チャンネルを消すなら sidehush-silence-left.exe\n" \
    "  右チャンネルを消すなら sidehush-silence-right.exe\n"

// The drop targets of the Windows zip (cli/drop_main.cpp).
#define MSG_DROP_USAGE_LEFT \
    "\203X\203e\203\214\203I wav \203t\203@\203C\203\213\202\360\202\261\202\314\203A\203C\203R\203\223\202\326\203h\203\211\203b\203O&\203h\203\215\203b\203v\202\265\202\304\202\255\202\276\202\263\202\242.\n" \
    "\215\266\203`\203\203\203\223\203l\203\213\202\360\217\301\202\265\202\275\203t\203@\203C\203\213\202\360\223\257\202\266\203t\203H\203\213\203_\201[\202\311\215\354\202\350\202\334\202\267 (foo.wav \202\310\202\347 foo-right-only.wav).\n", \
    "ステレオ wav ファイルをこのアイコンへドラッグ&ドロップしてください.\n" \
    "左チャンネルを消したファイルを同じフォルダーに作ります (foo.wav なら foo-right-only.wav).\n"

#define MSG_DROP_USAGE_RIGHT \
    "\203X\203e\203\214\203I wav \203t\203@\203C\203\213\202\360\202\261\202\314\203A\203C\203R\203\223\202\326\203h\203\211\203b\203O&\203h\203\215\203b\203v\202\265\202\304\202\255\202\276\202\263\202\242.\n" \
    "\211E\203`\203\203\203\223\203l\203\213\202\360\217\301\202\265\202\275\203t\203@\203C\203\213\202\360\223\257\202\266\203t\203H\203\213\203_\201[\202\311\215\354\202\350\202\334\202\267 (foo.wav \202\310\202\347 foo-left-only.wav).\n", \
    "ステレオ wav ファイルをこのアイコンへドラッグ&ドロップしてください.\n" \
    "右チャンネルを消したファイルを同じフォルダーに作ります (foo.wav なら foo-left-only.wav).\n"

// A dropped file whose output is there already, left as it is.
#define MSG_DROP_EXISTS \
    "%s : %s \202\315\212\371\202\311\202\240\202\351\202\314\202\305, \217\343\217\221\202\253\202\271\202\270\202\311\203X\203L\203b\203v\202\265\202\334\202\267.\n", \
    "%s : %s は既にあるので, 上書きせずにスキップします.\n"

// The temporary of the same output is being written by another drop.
#define MSG_DROP_BUSY \
    "%s : %s \202\315\225\312\202\314\225\317\212\267\202\252\215\354\202\301\202\304\202\242\202\351\215\305\222\206\202\310\202\314\202\305, \203X\203L\203b\203v\202\265\202\334\202\267.\n", \
    "%s : %s は別の変換が作っている最中なので, スキップします.\n"

// A recording whose header was never finished, its samples converted.
#define MSG_DROP_UNFINISHED \
    "%s : \203w\203b\203_\202\252\217\221\202\253\202\251\202\257\202\314\230^\211\271\202\305\202\265\202\275. \203w\203b\203_\202\314\214\343\202\314\211\271\220\272\202\360 %s \202\326\225\317\212\267\202\265\202\334\202\265\202\275.\n", \
    "%s : ヘッダが書きかけの録音でした. ヘッダの後の音声を %s へ変換しました.\n"

// A name that ends in either target's suffix is one of their outputs:
// converted again it would come out all silent or the same.
#define MSG_DROP_ALREADY_CONVERTED \
    "%s \202\315\225\317\212\267\202\265\202\304\202\305\202\253\202\275\203t\203@\203C\203\213\202\310\202\314\202\305, \203X\203L\203b\203v\202\265\202\334\202\267.\n", \
    "%s は変換してできたファイルなので, スキップします.\n"

// One line for each dropped file, in place of the report. A failure's
// line names its reason (MSG_REASON_), as the list of failed files at the
// end does.
#define MSG_DROP_CONVERTED \
    "%s : %s \202\326\225\317\212\267\202\265\202\334\202\265\202\275.\n", \
    "%s : %s へ変換しました.\n"

#define MSG_DROP_FAILED \
    "%s : \216\270\224s\202\265\202\334\202\265\202\275. ", \
    "%s : 失敗しました. "

#define MSG_DROP_LISTED_FAILED \
    "  %s : ", \
    "  %s : "

#define MSG_REASON_NOT_WAV \
    "WAV \203t\203@\203C\203\213\202\305\202\315\202\240\202\350\202\334\202\271\202\361.\n", \
    "WAV ファイルではありません.\n"

#define MSG_REASON_NOT_STEREO \
    "\203X\203e\203\214\203I\202\314\230^\211\271\202\305\202\315\202\240\202\350\202\334\202\271\202\361 (\203\202\203m\203\211\203\213\202\310\202\307).\n", \
    "ステレオの録音ではありません (モノラルなど).\n"

#define MSG_REASON_SAMPLE_SIZE \
    "8 \203r\203b\203g\202\251 16 \203r\203b\203g\202\314\230^\211\271\202\305\202\315\202\240\202\350\202\334\202\271\202\361 (24 \203r\203b\203g\202\310\202\307).\n", \
    "8 ビットか 16 ビットの録音ではありません (24 ビットなど).\n"

#define MSG_REASON_COMPRESSED \
    "\210\263\217k\202\263\202\352\202\275\230^\211\271\202\305\202\267 (\224\361\210\263\217k PCM \202\305\202\315\202\240\202\350\202\334\202\271\202\361).\n", \
    "圧縮された録音です (非圧縮 PCM ではありません).\n"

#define MSG_REASON_IN_USE \
    "\202\331\202\251\202\314\203v\203\215\203O\203\211\203\200\202\252\216g\202\301\202\304\202\242\202\334\202\267.\n", \
    "ほかのプログラムが使っています.\n"

#define MSG_REASON_NOT_WRITABLE \
    "\203t\203H\203\213\203_\201[\202\311\217\221\202\253\215\236\202\337\202\334\202\271\202\361.\n", \
    "フォルダーに書き込めません.\n"

#define MSG_REASON_NAME_TOO_LONG \
    "\226\274\221O\202\252\222\267\202\267\202\254\202\334\202\267.\n", \
    "名前が長すぎます.\n"

#define MSG_REASON_CUT_SHORT \
    "\230^\211\271\202\252\223r\222\206\202\305\220\330\202\352\202\304\202\242\202\334\202\267.\n", \
    "録音が途中で切れています.\n"

#define MSG_REASON_DISK_FULL \
    "\203f\203B\203X\203N\202\252\202\242\202\301\202\317\202\242\202\305\202\267.\n", \
    "ディスクがいっぱいです.\n"

#define MSG_REASON_UNREADABLE \
    "\230^\211\271\202\360\223\307\202\335\215\236\202\337\202\334\202\271\202\361.\n", \
    "録音を読み込めません.\n"

#define MSG_REASON_OTHER \
    "\225\317\212\267\202\305\202\253\202\334\202\271\202\361\202\305\202\265\202\275.\n", \
    "変換できませんでした.\n"

// A dropped folder: what its walk passed over, one line each.
#define MSG_DROP_FOLDER_NO_WAV \
    "%s : WAV \203t\203@\203C\203\213\202\252\202\240\202\350\202\334\202\271\202\361.\n", \
    "%s : WAV ファイルがありません.\n"

#define MSG_DROP_FOLDER_OTHERS \
    "%s : WAV \202\305\202\315\202\310\202\242\203t\203@\203C\203\213 %ld \214\217\202\315\225\317\212\267\202\271\202\270\202\311\224\362\202\316\202\265\202\334\202\265\202\275.\n", \
    "%s : WAV ではないファイル %ld 件は変換せずに飛ばしました.\n"

#define MSG_DROP_FOLDER_LINKS \
    "%s : \203\212\203\223\203N %ld \214\217\202\314\220\346\202\315\202\275\202\307\202\350\202\334\202\271\202\361\202\305\202\265\202\275.\n", \
    "%s : リンク %ld 件の先はたどりませんでした.\n"

#define MSG_DROP_FOLDER_UNREAD \
    "%s : \223\307\202\335\215\236\202\337\202\310\202\251\202\301\202\275\203t\203H\203\213\203_\201[\202\342\203t\203@\203C\203\213 %ld \214\217\202\315\225\317\212\267\202\265\202\304\202\242\202\334\202\271\202\361.\n", \
    "%s : 読み込めなかったフォルダーやファイル %ld 件は変換していません.\n"

#define MSG_REASON_FOLDER \
    "\203t\203H\203\213\203_\201[\202\314\222\206\202\360\223\307\202\335\215\236\202\337\202\334\202\271\202\361.\n", \
    "フォルダーの中を読み込めません.\n"

#define MSG_DROP_SUMMARY \
    "\n" \
    "\225\317\212\267 %ld \214\217, \203X\203L\203b\203v %ld \214\217, \216\270\224s %ld \214\217.\n", \
    "\n" \
    "変換 %ld 件, スキップ %ld 件, 失敗 %ld 件.\n"

// After the summary, the dropped files that were skipped, then, right
// above the key prompt, those that failed, each list under its heading,
// one name a line.
#define MSG_DROP_FAILED_HEADING \
    "\216\270\224s\202\265\202\275\203t\203@\203C\203\213:\n", \
    "失敗したファイル:\n"

#define MSG_DROP_SKIPPED_HEADING \
    "\203X\203L\203b\203v\202\265\202\275\203t\203@\203C\203\213:\n", \
    "スキップしたファイル:\n"

#define MSG_DROP_LISTED_FILE \
    "  %s\n", \
    "  %s\n"

// A list after the summary too long for its room: how many it leaves out.
#define MSG_DROP_LIST_LEFT_OUT \
    "  \202\331\202\251 %ld \214\217.\n", \
    "  ほか %ld 件.\n"

#define MSG_KEY_WAIT \
    "\211\275\202\251\203L\201[\202\360\211\237\202\267\202\306\217I\227\271\202\265\202\334\202\267.\n", \
    "何かキーを押すと終了します.\n"

// A drop target started with no file offers to put itself into the user's
// 「送る」 (SendTo) menu, or to take itself out or point it at this copy.
#define MSG_SEND_TO_OFFER_PUT \
    "Y \203L\201[\202\360\211\237\202\267\202\306, \211E\203N\203\212\203b\203N\202\314\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\311\202\261\202\314\203v\203\215\203O\203\211\203\200\202\360\223\374\202\352\202\334\202\267. \202\331\202\251\202\314\203L\201[\202\360\211\237\202\267\202\306\217I\227\271\202\265\202\334\202\267.\n", \
    "Y キーを押すと, 右クリックの「送る」メニューにこのプログラムを入れます. ほかのキーを押すと終了します.\n"

#define MSG_SEND_TO_OFFER_REMOVE \
    "\202\261\202\314\203v\203\215\203O\203\211\203\200\202\315\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\311\223\374\202\301\202\304\202\242\202\334\202\267. Y \203L\201[\202\360\211\237\202\267\202\306\212O\202\265\202\334\202\267. \202\331\202\251\202\314\203L\201[\202\360\211\237\202\267\202\306\217I\227\271\202\265\202\334\202\267.\n", \
    "このプログラムは「送る」メニューに入っています. Y キーを押すと外します. ほかのキーを押すと終了します.\n"

#define MSG_SEND_TO_OFFER_REPOINT \
    "\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\311\202\315\225\312\202\314\217\352\217\212\202\311\202\240\202\351\223\257\202\266\226\274\221O\202\314\203v\203\215\203O\203\211\203\200\202\252\223\374\202\301\202\304\202\242\202\334\202\267. Y \203L\201[\202\360\211\237\202\267\202\306, \202\261\202\261\202\311\202\240\202\351\202\261\202\314\203v\203\215\203O\203\211\203\200\202\311\221\326\202\246\202\334\202\267. \202\331\202\251\202\314\203L\201[\202\360\211\237\202\267\202\306\217I\227\271\202\265\202\334\202\267.\n", \
    "「送る」メニューには別の場所にある同じ名前のプログラムが入っています. Y キーを押すと, ここにあるこのプログラムに替えます. ほかのキーを押すと終了します.\n"

#define MSG_SEND_TO_PUT \
    "\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\311\223\374\202\352\202\334\202\265\202\275.\n", \
    "「送る」メニューに入れました.\n"

#define MSG_SEND_TO_REMOVED \
    "\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\251\202\347\212O\202\265\202\334\202\265\202\275.\n", \
    "「送る」メニューから外しました.\n"

#define MSG_SEND_TO_FAILED \
    "\201u\221\227\202\351\201v\203\201\203j\203\205\201[\202\360\225\317\202\246\202\347\202\352\202\334\202\271\202\361\202\305\202\265\202\275.\n", \
    "「送る」メニューを変えられませんでした.\n"

// While a file converts, the drop targets' progress on a console: which
// file of how many, how far into it, and then the time left (minutes and
// seconds). One line, rewritten in place, and the window's title.
#define MSG_DROP_PROGRESS \
    "%d/%d  %u%%", \
    "%d/%d  %u%%"

#define MSG_DROP_PROGRESS_TIME_LEFT \
    "%d/%d  %u%%  \216c\202\350 %u:%02u", \
    "%d/%d  %u%%  残り %u:%02u"

// Every message above, for the test that compares the two forms of each:
// MSG_EVERY(F) is F(MSG_USAGE) F(MSG_SILENCE_LEFT) ...
#define MSG_EVERY(F) \
    F(MSG_USAGE) \
    F(MSG_SILENCE_LEFT) \
    F(MSG_SILENCE_RIGHT) \
    F(MSG_CONVERTED) \
    F(MSG_READER_OPEN_FAILED) \
    F(MSG_REPORT_TITLE) \
    F(MSG_SHORT_RIFF_HEADER) \
    F(MSG_NOT_RIFF) \
    F(MSG_NOT_WAVE) \
    F(MSG_FMT_CHUNK) \
    F(MSG_DATA_CHUNK) \
    F(MSG_OTHER_CHUNK) \
    F(MSG_FMT_FORMAT_TAG) \
    F(MSG_FMT_CHANNELS) \
    F(MSG_FMT_SAMPLE_RATE) \
    F(MSG_FMT_BYTE_RATE) \
    F(MSG_FMT_BLOCK_ALIGN) \
    F(MSG_FMT_BITS) \
    F(MSG_NOT_STEREO) \
    F(MSG_CHANNEL_COUNT) \
    F(MSG_NOT_PCM) \
    F(MSG_FORMAT_TAG) \
    F(MSG_NOT_8_OR_16_BITS) \
    F(MSG_BITS) \
    F(MSG_NO_FMT_CHUNK) \
    F(MSG_NO_DATA_CHUNK) \
    F(MSG_OPEN_FAILED) \
    F(MSG_HEADER_WRITE_FAILED) \
    F(MSG_DATA_WRITE_FAILED) \
    F(MSG_SAME_FILE) \
    F(MSG_OUTPUT_WRITE_FAILED) \
    F(MSG_READ_FAILED) \
    F(MSG_SAME_FILE_UNKNOWN) \
    F(MSG_INPUT_CHANGED) \
    F(MSG_STDOUT_WRITE_FAILED) \
    F(MSG_FILE_MANAGER_START) \
    F(MSG_DROP_USAGE_LEFT) \
    F(MSG_DROP_USAGE_RIGHT) \
    F(MSG_DROP_EXISTS) \
    F(MSG_DROP_BUSY) \
    F(MSG_DROP_UNFINISHED) \
    F(MSG_DROP_CONVERTED) \
    F(MSG_DROP_FAILED) \
    F(MSG_DROP_LISTED_FAILED) \
    F(MSG_REASON_NOT_WAV) \
    F(MSG_REASON_NOT_STEREO) \
    F(MSG_REASON_SAMPLE_SIZE) \
    F(MSG_REASON_COMPRESSED) \
    F(MSG_REASON_IN_USE) \
    F(MSG_REASON_NOT_WRITABLE) \
    F(MSG_REASON_NAME_TOO_LONG) \
    F(MSG_REASON_CUT_SHORT) \
    F(MSG_REASON_DISK_FULL) \
    F(MSG_REASON_UNREADABLE) \
    F(MSG_REASON_OTHER) \
    F(MSG_DROP_ALREADY_CONVERTED) \
    F(MSG_DROP_SUMMARY) \
    F(MSG_DROP_FAILED_HEADING) \
    F(MSG_DROP_SKIPPED_HEADING) \
    F(MSG_DROP_LISTED_FILE) \
    F(MSG_DROP_LIST_LEFT_OUT) \
    F(MSG_DROP_FOLDER_NO_WAV) \
    F(MSG_DROP_FOLDER_OTHERS) \
    F(MSG_DROP_FOLDER_LINKS) \
    F(MSG_DROP_FOLDER_UNREAD) \
    F(MSG_REASON_FOLDER) \
    F(MSG_KEY_WAIT) \
    F(MSG_SEND_TO_OFFER_PUT) \
    F(MSG_SEND_TO_OFFER_REMOVE) \
    F(MSG_SEND_TO_OFFER_REPOINT) \
    F(MSG_SEND_TO_PUT) \
    F(MSG_SEND_TO_REMOVED) \
    F(MSG_SEND_TO_FAILED) \
    F(MSG_DROP_PROGRESS) \
    F(MSG_DROP_PROGRESS_TIME_LEFT)

#endif
