/*
 * Holds recorded server frames as test data for a state decoder, with the expected result next to
 * each input. Both arrays begin with a handshake, go on with one full state and then list patches,
 * and they have to be replayed in that order on one decoder, because each patch builds on the
 * state and the object ids left by the frames before it. After each full or patch frame, the
 * decoded state can be compared with the JSON and the set of live objects with the id list. The
 * arrays are inline constexpr, so several test files can include them and share one definition.
 */
#pragma once

#include <string_view>

namespace room::test {

// State frames captured from a Colyseus 0.17 server (@colyseus/schema 4.0.31):
// the handshake's type reflection and every full state and patch body (after
// the frame code), each with the state as JSON and the live refIds that the
// server's own decoder holds after it.
struct CapturedFrame {
    // Tells the reader of the array how to feed the frame. The handshake describes the types and
    // must come first, since the later frames are read with its help; it has an empty JSON object
    // and an empty id list because there is no state yet. A full frame sets up the state from
    // nothing, and a patch changes what is there. The view, like the other three, points at a
    // string literal, so it stays valid for the whole run and owns nothing.
    std::string_view kind; // "handshake", "full" or "patch"
    // The bytes of the frame as lowercase hex, two digits each, with no separators. Long frames
    // are written as several adjacent literals, which the compiler joins into one string. A break
    // may fall between the two digits of one byte, so a piece on its own may have an odd length
    // and only the joined string can be paired up. When rewrapping a frame, keep each digit and
    // the order: a single lost digit shifts all the bytes after it.
    std::string_view hex;
    // The whole state after the frame, not just what the frame changed: the patch that sets the
    // title to "hello" and the ratio to 0.25 still lists the players and items. A field that was
    // removed is missing altogether, as title and pos are after one probe patch, while an emptied
    // collection stays as [] or {}. When title is set again later, it returns to its first place
    // among the keys. Text outside ASCII stands here unescaped, such as the title "é漢🙂", so the
    // file must be read as UTF-8.
    std::string_view json;
    // Ids in rising order, separated by commas without spaces; 0 is present after each full or
    // patch frame. Only objects and collections have ids: adding strings to tags changes nothing
    // here, and a cleared collection keeps its own id. In the probe room, adding player p3 brings
    // 9, removing p2 drops 7, and replacing p4 swaps 17 for 18. Ids are not reused within an
    // array, and reordering items leaves the list as it was. Comparing it shows objects a decoder
    // keeps too long or drops too early, which the JSON alone cannot show.
    std::string_view live_ref_ids;
};

// The probe room: every field kind and 31 scripted changes of every operation.
inline constexpr CapturedFrame
    PROBE_FRAMES
        [] =
            {
                {"handshake",
                 "8001ff0180000280010f80021380031aff0282038000ff03800004800105800206800307800408800"
                 "50980060a80070b80080c80090d800a0eff0480a57469746c6581a6737472696e67ff0580a5736d61"
                 "6c6c81a575696e7438ff0680a66d656469756d81a675696e743136ff0780a5726174696f81a7666c6"
                 "f61743332ff0880a5636c6f636b81a7666c6f61743634ff0980a4666c616781a7626f6f6c65616eff"
                 "0a80a36e756d81a66e756d626572ff0b80a56974656d73820181a56172726179ff0c80a4746167738"
                 "2ff81ac61727261793a737472696e67ff0d80a7706c6179657273820281a36d6170ff0e80a3706f73"
                 "820381a3726566ff0f82108001ff10800011800112ff1180a56c6162656c81a6737472696e67ff128"
                 "0a371747981a575696e7438ff1382148002ff14800015800116800217800318800419ff1580a46e61"
                 "6d6581a6737472696e67ff1680a17881a7666c6f61743332ff1780a17981a7666c6f61743332ff188"
                 "0a364697281a575696e7438ff1980a5726561647981a7626f6f6c65616eff1a821b8003ff1b80001c"
                 "80011dff1c80a2707881a7666c6f61743332ff1d80a2707981a7666c6f61743332",
                 R"json()json", ""},
                {"full",
                 "87018804890580a570726f626581c882e803830000c03f840000000000104540850086078a08ff018"
                 "00002800103ff0280a1618101ff0380a1628102ff048000a274318001a27432ff058000a270310680"
                 "01a2703207ff0680a3416e6e810000803f820000004083008400ff0780a3426f62810000404082000"
                 "0804083008400ff08800000003f81000000bf",
                 R"json({"title":"probe","small":200,"medium":1000,"ratio":1.5,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":1,"y":2,"dir":0,"ready":false},"p2":{"name":"Bob","x":3,"y":4,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,7,8"},
                {"patch", "80a568656c6c6f830000803e",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":1,"y":2,"dir":0,"ready":false},"p2":{"name":"Bob","x":3,"y":4,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,7,8"},
                {"patch", "ff058002a2703309ff0980a24379810000a040820000c04083008400",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":1,"y":2,"dir":0,"ready":false},"p2":{"name":"Bob","x":3,"y":4,"dir":0,"ready":false},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,7,8,9"},
                {"patch", "ff0681000028418401",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p2":{"name":"Bob","x":3,"y":4,"dir":0,"ready":false},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,7,8,9"},
                {"patch", "ff054001",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,8,9"},
                {"patch", "ff0180020aff0a80a1638103",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"b","qty":2},{"label":"c","qty":3}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,3,4,5,6,8,9,10"},
                {"patch", "ff014001",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t1","t2"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,4,5,6,8,9,10"},
                {"patch", "ff044000",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t2"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json", "0,1,2,4,5,6,8,9,10"},
                {"patch", "ff048001a274338002a27434",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t2","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":0.5,"py":-0.5}})json",
                 "0,1,2,4,5,6,8,9,10"},
                {"patch", "ca0bff0b800000e0408100000041",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t2","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":7,"py":8}})json",
                 "0,1,2,4,5,6,9,10,11"},
                {"patch", "ff0b8000001841",
                 R"json({"title":"hello","small":200,"medium":1000,"ratio":0.25,"clock":42.125,"flag":false,"num":7,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t2","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json",
                 "0,1,2,4,5,6,9,10,11"},
                {"patch", "84759318e487d6324186fd82ffff81ff8501",
                 R"json({"title":"hello","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"a","qty":1},{"label":"c","qty":3}],"tags":["t2","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json",
                 "0,1,2,4,5,6,9,10,11"},
                {"patch", "ff01c0000cff0c80a17a8109",
                 R"json({"title":"hello","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"z","qty":9},{"label":"c","qty":3}],"tags":["t2","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json",
                 "0,1,4,5,6,9,10,11,12"},
                {"patch", "ff040000a25430",
                 R"json({"title":"hello","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"z","qty":9},{"label":"c","qty":3}],"tags":["T0","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json",
                 "0,1,4,5,6,9,10,11,12"},
                {"patch", "ff0180020d4000ff0d80a1648104",
                 R"json({"title":"hello","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"c","qty":3},{"label":"d","qty":4}],"tags":["T0","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json", "0,1,4,5,6,9,10,11,13"},
                {"patch", "ff014001",
                 R"json({"title":"hello","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"c","qty":3}],"tags":["T0","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}},"pos":{"px":9.5,"py":8}})json",
                 "0,1,4,5,6,9,10,11"},
                {"patch", "4a40",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"c","qty":3}],"tags":["T0","t3","t4"],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}}})json",
                 "0,1,4,5,6,9,10"},
                {"patch", "ff040a",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"c","qty":3}],"tags":[],"players":{"p1":{"name":"Ann","x":10.5,"y":2,"dir":0,"ready":true},"p3":{"name":"Cy","x":5,"y":6,"dir":0,"ready":false}}})json",
                 "0,1,4,5,6,9,10"},
                {"patch", "ff050a",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"c","qty":3}],"tags":[],"players":{}})json",
                 "0,1,4,5,10"},
                {"patch", "c70eff0e80000f800110ff0f80a26e318101ff1080a26e328102",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":-3,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{}})json",
                 "0,4,5,14,15,16"},
                {"patch", "86ca00006040",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":3.5,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{}})json",
                 "0,4,5,14,15,16"},
                {"patch", "86ce70110100",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{}})json",
                 "0,4,5,14,15,16"},
                {"patch", "ff058000a2703411ff1180a34465658100000040820000803f83008400",
                 R"json({"small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{"p4":{"name":"Dee","x":2,"y":1,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,17"},
                {"patch", "80a9c3a9e6bca2f09f9982",
                 R"json({"title":"é漢🙂","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{"p4":{"name":"Dee","x":2,"y":1,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,17"},
                {"patch", "ff05c000a2703412ff1280a34576658100004040820000404083008400",
                 R"json({"title":"é漢🙂","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":[],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18"},
                {"patch", "ff048000a1780f",
                 R"json({"title":"é漢🙂","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18"},
                {"patch", "80d92878787878787878787878787878787878787878787878787878787878787878787878787878787878", R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18"},
                {"patch", "ff0e800213800314ff1380a16d8105ff1480a262328106",
                 R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2},{"label":"m","qty":5},{"label":"b2","qty":6}],"tags":["x"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18,19,20"},
                {"patch", "ff0e00001400011300020f000310",
                 R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"b2","qty":6},{"label":"m","qty":5},{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18,19,20"},
                {"patch", "ff048001a1798002a17a",
                 R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"b2","qty":6},{"label":"m","qty":5},{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x","y","z"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18,19,20"},
                {"patch", "ff04c001a159",
                 R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"b2","qty":6},{"label":"m","qty":5},{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x","Y","z"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18,19,20"},
                {"patch", "ff0e40004001",
                 R"json({"title":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","small":255,"medium":65535,"ratio":0.25,"clock":1234567.891,"flag":true,"num":70000,"items":[{"label":"n1","qty":1},{"label":"n2","qty":2}],"tags":["x","Y","z"],"players":{"p4":{"name":"Eve","x":3,"y":3,"dir":0,"ready":false}}})json",
                 "0,4,5,14,15,16,18"},
};

// A room with the GameState layout: lobby, seats, play, bombs, shelters, result, a new config.
inline constexpr CapturedFrame GAME_FRAMES[] = {
    {"handshake",
     "8001ff0180000280011f80022480033080043580053d800644ff0282038000ff03800004800105800206800307800"
     "40880050980060a80070b80080c80090d800a0e800b0f800c10800d11800e12800f13801014801115801216801317"
     "80141880151980161a80171b80181c80191d801a1eff0480a5706861736581a6737472696e67ff0580ab636c69656"
     "e74436f756e7481a575696e7438ff0680a6776f726c645781a675696e743136ff0780a6776f726c644881a675696e"
     "743136ff0880af737573706963696f6e52616469757381a675696e743136ff0980ae626f6d62506c61636552616e6"
     "76581a675696e743136ff0a80b2626f6d62506c616365546f6c6572616e636581a675696e743136ff0b80af726f6f"
     "6d446973706c61794e616d6581a6737472696e67ff0c80aa68756d616e436f756e7481a575696e7438ff0d80a8626"
     "f74436f756e7481a575696e7438ff0e80ad686f737453657373696f6e496481a6737472696e67ff0f80ae68756d61"
     "6e536c6f74496e666f73820181a56172726179ff1080b5636f756e74646f776e52656d61696e696e6753656381a76"
     "66c6f61743332ff1180a8656e746974696573820281a36d6170ff1280a96f617468506861736581a6737472696e67"
     "ff1380b06f61746852656d61696e696e6753656381a7666c6f61743332ff1480ad646973617374657250686173658"
     "1a6737472696e67ff1580b4646973617374657252656d61696e696e6753656381a7666c6f61743332ff1680a87368"
     "656c74657273820381a56172726179ff1780a86b696c6c4665656482ff81ac61727261793a737472696e67ff1880a"
     "5626f6d6273820481a56172726179ff1980ac73657276657254696d654d7381a7666c6f61743634ff1a80ae77696e"
     "6e6572456e74697479496481a6737472696e67ff1b80b277696e6e65725075626c69634e756d62657281a67374726"
     "96e67ff1c80ae77696e6e65724e69636b6e616d6581a6737472696e67ff1d80aa726573756c74526f7773820581a5"
     "6172726179ff1e80a6636f6e666967820681a3726566ff1f82208001ff20800021800122800223ff2180a97365737"
     "3696f6e496481a6737472696e67ff2280a86e69636b6e616d6581a6737472696e67ff2380a5726561647981a7626f"
     "6f6c65616eff2482258002ff2580002680012780022880032980042a80052b80062c80072d80082e80092fff2680a"
     "2696481a6737472696e67ff2780ac7075626c69634e756d62657281a6737472696e67ff2880a17881a7666c6f6174"
     "3332ff2980a17981a7666c6f61743332ff2a80a364697281a575696e7438ff2b80a86f617468446f6e6581a7626f6"
     "f6c65616eff2c80b07374756e52656d61696e696e6753656381a7666c6f61743332ff2d80a8686561645465787481"
     "a6737472696e67ff2e80b4686561645465787452656d61696e696e6753656381a7666c6f61743332ff2f80ac68656"
     "164546578744b696e6481a6737472696e67ff3082318003ff31800032800133800234ff3280a17881a7666c6f6174"
     "3332ff3380a17981a7666c6f61743332ff3480a672616469757381a7666c6f61743332ff3582368004ff368000378"
     "0013880023980033a80043b80053cff3780a8706c61636572496481a6737472696e67ff3880a87461726765744964"
     "81a6737472696e67ff3980aa706c6163656441744d7381a7666c6f61743634ff3a80a76578706f73656481a7626f6"
     "f6c65616eff3b80b2706c616365725075626c69634e756d62657281a6737472696e67ff3c80ae706c616365724e69"
     "636b6e616d6581a6737472696e67ff3d823e8005ff3e80003f800140800241800342800443ff3f80ac7075626c696"
     "34e756d62657281a6737472696e67ff4080a86e69636b6e616d6581a6737472696e67ff4180ab737572766976616c"
     "53656381a7666c6f61743332ff4280a76f7574636f6d6581a6737472696e67ff4380a8656e74697479496481a6737"
     "472696e67ff4482458006ff4580004680014780024880034980044a80054b80064c80074d80084eff4680af6f6174"
     "68526573706f6e736553656381a7666c6f61743332ff4780a96f617468436453656381a7666c6f61743332ff4880a"
     "f64697361737465725361666553656381a7666c6f61743332ff4980b264697361737465725761726e696e67536563"
     "81a7666c6f61743332ff4a80ab646973617374657253656381a7666c6f61743332ff4b80af626f6d6244757261746"
     "96f6e53656381a7666c6f61743332ff4c80aa626f6d6241726d53656381a7666c6f61743332ff4d80ad626f6d6245"
     "78706f736553656381a7666c6f61743332ff4e80af64656675736557696e646f7753656381a7666c6f61743332",
     R"json()json", ""},
    {"full",
     "8b018d06920793089409990a80a56c6f626279810082000583d00284780085350086060087ace6b58be8af95e688b"
     "fe997b4880489028aa08c000000008ea469646c658f0000000090a463616c6d91000000009500088056febc784296"
     "a097a098a09a0bff01800002800103800204800305ff0280a081a08200ff0380a081a08200ff0480a081a08200ff0"
     "580a081a08200ff0b800000004081000020418200007041830000a040840000a040850000e040860000803f870000"
     "a0408800000040",
     R"json({"phase":"lobby","clientCount":0,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"","humanSlotInfos":[{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":0,"entities":{},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":[],"bombs":[],"serverTimeMs":1700000000000.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11"},
    {"patch", "ff0280a5736573734181a7e78ea9e5aeb641ff008aa573657373418101",
     R"json({"phase":"lobby","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":0,"entities":{},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":[],"bombs":[],"serverTimeMs":1700000000000.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11"},
    {"patch", "ff028201",
     R"json({"phase":"lobby","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":0,"entities":{},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":[],"bombs":[],"serverTimeMs":1700000000000.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11"},
    {"patch",
     "80a7706c6179696e678c00004040ff068000a265310c8001a265320dff0c80a2653181a131820000c842830000484"
     "384008500860000000087a0880000000089a0ff0d80a2653281a1328200009643830000c843840085008600000000"
     "87a0880000000089a0",
     R"json({"phase":"playing","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":3,"entities":{"e1":{"id":"e1","publicNumber":"1","x":100,"y":200,"dir":0,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""},"e2":{"id":"e2","publicNumber":"2","x":300,"y":400,"dir":0,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":[],"bombs":[],"serverTimeMs":1700000000000.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13"},
    {"patch", "ff0c820000cb428403ff009500288356febc78428c00002040",
     R"json({"phase":"playing","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""},"e2":{"id":"e2","publicNumber":"2","x":300,"y":400,"dir":0,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":[],"bombs":[],"serverTimeMs":1700000000050.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13"},
    {"patch",
     "ff0980000eff0e80a2653181a265328200288356febc7842830084a13185a7e78ea9e5aeb641ff088000b2233120e"
     "694bee7bdaee4ba86e782b8e5bcb9",
     R"json({"phase":"playing","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""},"e2":{"id":"e2","publicNumber":"2","x":300,"y":400,"dir":0,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"calm","disasterRemainingSec":0,"shelters":[],"killFeed":["#1 放置了炸弹"],"bombs":[{"placerId":"e1","targetId":"e2","placedAtMs":1700000000050.5,"exposed":false,"placerPublicNumber":"1","placerNickname":"玩家A"}],"serverTimeMs":1700000000050.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
    {"patch", "90a77761726e696e67910000a040ff0780000fff0f8000002041810000a041820000f041",
     R"json({"phase":"playing","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""},"e2":{"id":"e2","publicNumber":"2","x":300,"y":400,"dir":0,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"warning","disasterRemainingSec":5,"shelters":[{"x":10,"y":20,"radius":30}],"killFeed":["#1 放置了炸弹"],"bombs":[{"placerId":"e1","targetId":"e2","placedAtMs":1700000000050.5,"exposed":false,"placerPublicNumber":"1","placerNickname":"玩家A"}],"serverTimeMs":1700000000050.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
    {"patch", "ff094000ff064001ff088001ac233220e8a2abe6b798e6b1b0",
     R"json({"phase":"playing","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"warning","disasterRemainingSec":5,"shelters":[{"x":10,"y":20,"radius":30}],"killFeed":["#1 放置了炸弹","#2 被淘汰"],"bombs":[],"serverTimeMs":1700000000050.5,"winnerEntityId":"","winnerPublicNumber":"","winnerNickname":"","resultRows":[],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11,12,15"},
    {"patch",
     "80a866696e697368656496a2653197a13198a7e78ea9e5aeb641ff0a800010ff1080a13181a7e78ea9e5aeb641820"
     "000764283a6e8839ce588a984a26531ff070a",
     R"json({"phase":"finished","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"warning","disasterRemainingSec":5,"shelters":[],"killFeed":["#1 放置了炸弹","#2 被淘汰"],"bombs":[],"serverTimeMs":1700000000050.5,"winnerEntityId":"e1","winnerPublicNumber":"1","winnerNickname":"玩家A","resultRows":[{"publicNumber":"1","nickname":"玩家A","survivalSec":61.5,"outcome":"胜利","entityId":"e1"}],"config":{"oathResponseSec":2,"oathCdSec":10,"disasterSafeSec":15,"disasterWarningSec":5,"disasterSec":5,"bombDurationSec":7,"bombArmSec":1,"bombExposeSec":5,"defuseWindowSec":2}})json",
     "0,1,2,3,4,5,6,7,8,9,10,11,12,16"},
    {"patch",
     "da11ff11800000404081000040418200007041830000c04084000080408500000041860000c03f870000804088000"
     "02040",
     R"json({"phase":"finished","clientCount":1,"worldW":1280,"worldH":720,"suspicionRadius":120,"bombPlaceRange":53,"bombPlaceTolerance":6,"roomDisplayName":"测试房间","humanCount":4,"botCount":2,"hostSessionId":"sessA","humanSlotInfos":[{"sessionId":"sessA","nickname":"玩家A","ready":true},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false},{"sessionId":"","nickname":"","ready":false}],"countdownRemainingSec":2.5,"entities":{"e1":{"id":"e1","publicNumber":"1","x":101.5,"y":200,"dir":3,"oathDone":false,"stunRemainingSec":0,"headText":"","headTextRemainingSec":0,"headTextKind":""}},"oathPhase":"idle","oathRemainingSec":0,"disasterPhase":"warning","disasterRemainingSec":5,"shelters":[],"killFeed":["#1 放置了炸弹","#2 被淘汰"],"bombs":[],"serverTimeMs":1700000000050.5,"winnerEntityId":"e1","winnerPublicNumber":"1","winnerNickname":"玩家A","resultRows":[{"publicNumber":"1","nickname":"玩家A","survivalSec":61.5,"outcome":"胜利","entityId":"e1"}],"config":{"oathResponseSec":3,"oathCdSec":12,"disasterSafeSec":15,"disasterWarningSec":6,"disasterSec":4,"bombDurationSec":8,"bombArmSec":1.5,"bombExposeSec":4,"defuseWindowSec":2.5}})json",
     "0,1,2,3,4,5,6,7,8,9,10,12,16,17"},
};

} // namespace room::test
