# Go to definition: a chunk name to its CHUNK_SYNTAX in the module's
# source (shapes.vst beside shapes.cvsb), an enumerator to its CENUMITEM,
# a parameter's name to its CPARAM; a built-in chunk has none; a module
# without a source goes to the module file. Inlay hints name the
# parameter of each positional value in the range.
=== module module.cvsb
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
=== module shapes.cvsb
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== file shapes.vst
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": "{rootUri}/a.vst", "languageId": "vestra", "version": 1, "text": "<!loadsyntax file=shapes.cvsb/>\n<GROUP>\n  <SHAPE Label=box Fill=Green Size=0x10/>\n  <SHAPE =ring =red =7/>\n</GROUP>\n<!loadsyntax file=module.cvsb/><CENUM Name=X/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"{rootUri}/a.vst","version":1}}
--> {"jsonrpc": "2.0", "id": 2, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 2, "character": 4}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"range":{"end":{"character":13,"line":5},"start":{"character":0,"line":5}},"uri":"{rootUri}/shapes.vst"}}
--> {"jsonrpc": "2.0", "id": 3, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 2, "character": 25}}}
<-- {"jsonrpc":"2.0","id":3,"result":{"range":{"end":{"character":12,"line":3},"start":{"character":2,"line":3}},"uri":"{rootUri}/shapes.vst"}}
--> {"jsonrpc": "2.0", "id": 4, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 3, "character": 18}}}
<-- {"jsonrpc":"2.0","id":4,"result":{"range":{"end":{"character":12,"line":2},"start":{"character":2,"line":2}},"uri":"{rootUri}/shapes.vst"}}
--> {"jsonrpc": "2.0", "id": 5, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 2, "character": 20}}}
<-- {"jsonrpc":"2.0","id":5,"result":{"range":{"end":{"character":9,"line":7},"start":{"character":2,"line":7}},"uri":"{rootUri}/shapes.vst"}}
--> {"jsonrpc": "2.0", "id": 6, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 0, "character": 3}}}
<-- {"jsonrpc":"2.0","id":6,"result":null}
--> {"jsonrpc": "2.0", "id": 7, "method": "textDocument/definition", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "position": {"line": 5, "character": 33}}}
<-- {"jsonrpc":"2.0","id":7,"result":{"range":{"end":{"character":0,"line":0},"start":{"character":0,"line":0}},"uri":"{rootUri}/module.cvsb"}}
--> {"jsonrpc": "2.0", "id": 8, "method": "textDocument/inlayHint", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "range": {"start": {"line": 0, "character": 0}, "end": {"line": 5, "character": 0}}}}
<-- {"jsonrpc":"2.0","id":8,"result":[{"kind":2,"label":"Label","position":{"character":9,"line":3}},{"kind":2,"label":"Fill","position":{"character":15,"line":3}},{"kind":2,"label":"Size","position":{"character":20,"line":3}}]}
--> {"jsonrpc": "2.0", "id": 9, "method": "textDocument/inlayHint", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}, "range": {"start": {"line": 3, "character": 15}, "end": {"line": 3, "character": 16}}}}
<-- {"jsonrpc":"2.0","id":9,"result":[{"kind":2,"label":"Fill","position":{"character":15,"line":3}}]}
--> {"jsonrpc":"2.0","id":20,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":20,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
